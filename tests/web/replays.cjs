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
