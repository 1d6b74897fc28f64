// Replays in the page: a game played with real keys is offered as a file
// and as a link once it is over; the file replays natively to the table the
// page stored, the link decodes to the same file, and opening the link
// plays it from its own table while the player's stays as it was; so does a
// replay file dropped on the page.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const {
  assert, env, pageUrl, launch, defaultColours, rgbaOf, waitForScreen, runNative, test, run,
} = require('./support.cjs');

const menu = rgbaOf(runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu, defaultColours());

// The page's stored HSCR.DAT (IDBFS keeps each file as a record of its path).
function storedTable(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/HSCR.DAT');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
    };
  }));
}

// zelbrock-headless on `script` in a directory of the data files alone:
// the status and the table it leaves.
function replayNatively(script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelbrock-replay-'));
  try {
    const data = env('ZELBROCK_GAME_DIR');
    for (const name of fs.readdirSync(data))
      if (/\.(blf|pic)$/i.test(name)) fs.copyFileSync(path.join(data, name), path.join(dir, name));
    const run = spawnSync(env('ZELBROCK_HEADLESS'), ['-'], { cwd: dir, input: script });
    const table = path.join(dir, 'HSCR.DAT');
    return { status: run.status, stderr: run.stderr.toString(),
             table: fs.existsSync(table) ? Array.from(fs.readFileSync(table)) : null };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// `script` up to the emulated moment `ns`, then a snap there: the lines of
// its waits and jumps (2s, 1500ms, 20us, 7ns) added up, the one that
// reaches the moment cut short.
function snapAt(script, ns, name) {
  const unit = { ns: 1n, us: 1000n, ms: 1000000n, s: 1000000000n };
  let at = 0n, out = '';
  for (const line of script.split('\n')) {
    const m = /^(wait|jump) (\d+)(ns|us|ms|s)\b/.exec(line);
    const span = m ? BigInt(m[2]) * unit[m[3]] : 0n;
    if (at + span >= ns) return out + `${m[1]} ${ns - at}ns\nsnap ${name}\n`;
    at += span;
    out += line + '\n';
  }
  return out + `snap ${name}\n`;
}

let recorded = null, link = null;

test('a game over is offered as a replay, which replays natively to the stored table', async ({ page }) => {
  assert.ok(await waitForScreen(page, menu), 'the canvas never showed the menu');
  assert.equal(await page.$('#replay-download'), null, 'offered before a game');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1200);
  for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'ArrowDown'])
    await page.keyboard.press(key), await page.waitForTimeout(150);
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
  await page.waitForSelector('#replay-download', { timeout: 5000 });
  await page.waitForTimeout(800);  // the name prompt
  await page.keyboard.type('Rex');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  const table = await storedTable(page);
  assert.ok(table && Buffer.from(table).toString('latin1').startsWith('Rex\r\n'), 'no table stored');

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#replay-download')]);
  recorded = fs.readFileSync(await download.path(), 'utf8');
  assert.match(recorded, /^# A session of Zelbrock .* recorded by the page\./);
  assert.match(recorded, /\nversion Zelbrock /);
  const native = replayNatively(recorded);
  assert.deepEqual(native.table, table, `the native replay's table differs\n${native.stderr}`);

  await page.click('#replay-link');
  await page.waitForFunction(() => window.zelbrockReplayLink, null, { timeout: 5000 });
  link = await page.evaluate(() => window.zelbrockReplayLink);
  assert.ok(link && link.includes('#replay='), 'no link made');
  const decoded = await page.evaluate(data => ZelbrockReplay.decode(data), link.split('#replay=')[1]);
  assert.equal(decoded, recorded, 'the link does not give back the same replay');
  await page.click('#replay-video');
  assert.match(await page.textContent('#status'), /makes no videos: .*zelbrock-headless --video/);
});

test('opening the link plays it, and the player\'s own table stays', async ({ page }) => {
  const before = await storedTable(page);
  const other = await page.context().newPage();
  await other.goto(pageUrl(link.slice(link.indexOf('#'))));
  assert.ok(await waitForScreen(other, menu), 'the replay never showed the menu');
  assert.match(await other.textContent('#status'), /Watching a replay/);
  await other.waitForTimeout(6000);  // the replay's game, its name and its table
  assert.deepEqual(await storedTable(other), before);
  await other.close();
});

test('the page\'s viewer pauses, seeks back to what a native run shows there, steps and hands over a game', async ({ page }) => {
  const other = await page.context().newPage();
  await other.goto(pageUrl(link.slice(link.indexOf('#'))));
  await other.waitForSelector('#replay-controls');
  await other.waitForTimeout(2500);  // into the replay's game
  // The window's viewer keys work on the canvas: Space pauses, Home goes
  // back to the start, h tells the keys.
  await other.focus('#screen');
  await other.keyboard.press('Space');
  await other.waitForFunction(() => /paused/.test(document.getElementById('replay-where').textContent));
  await other.keyboard.press('Home');
  await other.waitForFunction(() => /^0:00\.0 .* paused/.test(document.getElementById('replay-where').textContent));
  await other.keyboard.press('h');
  assert.match(await other.textContent('#status'), /Keys: Space pauses/);
  await other.click('#replay-pause');
  await other.waitForFunction(() => !/paused/.test(document.getElementById('replay-where').textContent));
  await other.click('#replay-pause');
  await other.waitForFunction(() => /paused/.test(document.getElementById('replay-where').textContent));
  // Back to 1.5 s: a run from power-on in emulated time, to the screen a
  // native run straight there shows.
  await other.evaluate(() => { zelbrockPage.viewerCommands.push([3, 1500]); zelbrockPage.wake?.(); });
  const there = rgbaOf(runNative(snapAt(recorded, 1500000000n, 'there')).snaps.there, defaultColours());
  assert.ok(await waitForScreen(other, there), 'the seek back does not show the screen there');
  assert.match(await other.textContent('#replay-where'), /^0:01\.5 .* paused/);
  await other.click('#replay-frame-on');
  await other.waitForFunction(() => /^0:01\.5/.test(document.getElementById('replay-where').textContent));
  await other.click('#replay-take-over');
  await other.waitForFunction(() => document.getElementById('replay-controls').hidden);
  await other.click('#screen');
  for (const key of ['ArrowRight', 'ArrowRight', 'Escape'])  // the player's own moves, then the end
    await other.keyboard.press(key), await other.waitForTimeout(300);
  await other.waitForSelector('#replay-download', { timeout: 5000 });
  await other.waitForTimeout(800);
  await other.keyboard.press('Enter');
  await other.waitForTimeout(1000);
  const [download] = await Promise.all([other.waitForEvent('download'), other.click('#replay-download')]);
  const continued = fs.readFileSync(await download.path(), 'utf8');
  assert.match(continued, /continued by a player from the replay the replay at 0:01\.5/);
  assert.match(continued, /\ncontinued from the replay\n/);
  const native = replayNatively(continued);
  assert.ok(native.table, `the continued replay entered nothing natively\n${native.stderr}`);
  await other.close();
});

test('a replay file dropped on the page plays', async ({ page }) => {
  const other = await page.context().newPage();
  await other.goto(pageUrl());
  assert.ok(await waitForScreen(other, menu), 'no menu');
  await Promise.all([
    other.waitForEvent('load'),
    other.evaluate(text => {
      const drop = new DataTransfer();
      drop.items.add(new File([text], 'game.zbs', { type: 'text/plain' }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
    }, recorded),
  ]);
  assert.ok(await waitForScreen(other, menu), 'the replay never showed the menu');
  assert.match(await other.textContent('#status'), /Watching a replay/);
  await other.close();
});

run(async () => {
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, acceptDownloads: true });
  const page = await context.newPage();
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.goto(pageUrl());
  return { browser, page };
}, ({ browser }) => browser.close());
