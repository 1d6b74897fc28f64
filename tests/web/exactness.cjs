// The page is exact: every run of the end-to-end tests (tests/e2e leaves
// each one's script, options, starting files, output and snapshots in its
// scratch directory) is run again in the page, and the exit status, the
// output, HSCR.DAT and every snapshot must be the same, byte for byte.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { assert, env, pageUrl, launch, test, run } = require('./support.cjs');

// Snapshots allowed to differ, by "test/run/snap", with the reason. None
// does today; the high-score figure is the one place where a C library's
// own sin and cos could round differently.
const allowedDifferences = {};

function runsOf(scratch) {
  const runs = [];
  for (const testName of fs.readdirSync(scratch).sort()) {
    const dir = path.join(scratch, testName);
    if (!fs.statSync(dir).isDirectory()) continue;
    for (const file of fs.readdirSync(dir).sort())
      if (file.endsWith('.script')) runs.push({ testName, name: file.slice(0, -7), base: path.join(dir, file.slice(0, -7)) });
  }
  return runs;
}

const read = file => fs.readFileSync(file);
const filesIn = dir => Object.fromEntries(fs.readdirSync(dir).map(n => [n, read(path.join(dir, n))]));

async function runInPage(page, script, args, files) {
  const encoded = Object.fromEntries(Object.entries(files).map(([n, b]) => [n, b.toString('base64')]));
  const result = await page.evaluate(async ({ script, args, encoded }) => {
    const decode = text => Uint8Array.from(atob(text), c => c.charCodeAt(0));
    const encode = bytes => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const files = Object.fromEntries(Object.entries(encoded).map(([n, t]) => [n, decode(t)]));
    const r = await Zelbrock.runScript(script, { args, files });
    return {
      status: r.status, stdout: r.stdout, stderr: r.stderr,
      snaps: r.snaps.map(s => ({ name: s.name, bytes: encode(s.bytes) })),
      files: Object.fromEntries(Object.entries(r.files).map(([n, b]) => [n, encode(b)])),
    };
  }, { script, args, encoded });
  const bytes = text => Buffer.from(text, 'base64');
  return {
    ...result,
    snaps: result.snaps.map(s => ({ name: s.name, bytes: bytes(s.bytes) })),
    files: Object.fromEntries(Object.entries(result.files).map(([n, t]) => [n, bytes(t)])),
  };
}

const runs = runsOf(env('ZELBROCK_E2E_RUNS'));
const differing = [];

test('the end-to-end runs are there to replay', () => {
  assert.ok(runs.length >= 5, `only ${runs.length} runs in ${env('ZELBROCK_E2E_RUNS')}`);
});

for (const r of runs) {
  test(`${r.testName}/${r.name}`, async page => {
    const script = read(r.base + '.script').toString();
    const args = read(r.base + '.options').toString().split(/\s+/).filter(Boolean);
    const result = await runInPage(page, script, args, filesIn(r.base + '.before'));

    assert.equal(result.status, +read(r.base + '.status').toString(), result.stderr);
    assert.equal(result.stdout, read(r.base + '.out').toString());
    assert.equal(result.stderr, read(r.base + '.err').toString());

    // The run's own files: the table (and nothing left over from writing it).
    const native = filesIn(r.base);
    const tableFiles = names => names.filter(n => !/\.(blf|pic|png|raw)$/i.test(n)).sort();
    assert.deepEqual(tableFiles(Object.keys(result.files)), tableFiles(Object.keys(native)));
    for (const name of tableFiles(Object.keys(native)))
      assert.ok(result.files[name].equals(native[name]), `${name} differs`);

    // Every snapshot; a name taken twice leaves the last one natively.
    const last = new Map(result.snaps.map(s => [s.name, s.bytes]));
    const nativeSnaps = Object.keys(native).filter(n => n.endsWith('.raw')).map(n => n.slice(0, -4));
    assert.deepEqual([...last.keys()].sort(), nativeSnaps.sort());
    const wrong = [];
    for (const [name, bytes] of last) {
      const expected = native[name + '.raw'];
      let count = 0, first = -1;
      for (let i = 0; i < expected.length; ++i)
        if (bytes[i] !== expected[i]) { ++count; if (first < 0) first = i; }
      if (count === 0) continue;
      const key = `${r.testName}/${r.name}/${name}`;
      const where = `${count} pixels, the first at (${first % 320}, ${Math.floor(first / 320)})`;
      differing.push(`${key}: ${where}${allowedDifferences[key] ? ` (${allowedDifferences[key]})` : ''}`);
      if (!allowedDifferences[key]) wrong.push(`${name}: ${where}`);
    }
    assert.deepEqual(wrong, [], 'snapshots that differ');
    console.log(`     ${last.size} snapshots, ${result.snaps.length} taken, status ${result.status}`);
  });
}

test('report', () => {
  console.log(differing.length ? `snapshots that differ:\n  ${differing.join('\n  ')}`
                               : 'every snapshot is the same in the page as natively');
});

run(async () => {
  const browser = await launch();
  const page = await browser.newPage();
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.goto(pageUrl('?scripted'));
  page.browser = browser;
  return page;
}, page => page.browser.close());
