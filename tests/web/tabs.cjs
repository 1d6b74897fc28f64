// Two tabs of the page on one browser's storage, as a player keeps them
// open: tab A enters Alpha, tab B (opened before A's game) enters Bravo,
// tab A enters Charlie. The table each tab stores is the stored one as it
// is then, with the new entry put in under the tabs' shared lock, so all
// three stay; an entry made while another tab holds the lock waits for it.
'use strict';

const {
  assert, pageUrl, launch, defaultColours, rgbaOf, canvasPixels, waitForScreen, writePng,
  runNative, test, run,
} = require('./support.cjs');

const colours = defaultColours();
const menu = rgbaOf(runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu, colours);
const table = names => names.map(name => `${name}\r\n0\r\n`).join('');

// HSCR.DAT as the browser's storage holds it (IDBFS: the database of the
// page's save directory), as text, or null when there is none.
function storedTable(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
        .get('/save/HSCR.DAT');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
    };
  })).then(bytes => bytes && Buffer.from(bytes).toString('latin1'));
}

// A game ended at once with Esc (0 points), `name` typed at the prompt, the
// high-score screen left with Space: back in the menu.
async function enter(page, name) {
  await page.bringToFront();
  await page.focus('#screen');
  assert.ok(await waitForScreen(page, menu), `no menu before ${name}'s game`);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
  await page.waitForTimeout(1000);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000);
  await page.keyboard.press('Space');
  if (!await waitForScreen(page, menu)) {
    writePng(`after-${name}.png`, await canvasPixels(page));
    assert.fail(`not back in the menu after ${name}'s game (see after-${name}.png)`);
  }
}

test('Alpha in tab A, Bravo in tab B, Charlie in tab A: the table keeps all three', async ({ a, b }) => {
  await enter(a, 'Alpha');
  assert.equal(await storedTable(a), table(['Alpha']));
  await enter(b, 'Bravo');
  assert.equal(await storedTable(b), table(['Alpha', 'Bravo']));
  await enter(a, 'Charlie');
  assert.equal(await storedTable(a), table(['Alpha', 'Bravo', 'Charlie']));
});

test('a tab\'s entry waits while another tab holds the lock, and is stored once it is let go', async ({ a, b }) => {
  await b.evaluate(() => new Promise(held => navigator.locks.request('zelbrock saves', () =>
    new Promise(release => { window.releaseTheSaves = release; held(); }))));
  await a.bringToFront();
  await a.focus('#screen');
  assert.ok(await waitForScreen(a, menu), 'no menu before Delta\'s game');
  await a.keyboard.press('Enter');
  await a.waitForTimeout(1500);
  await a.keyboard.press('Escape');
  await a.waitForTimeout(1000);
  await a.keyboard.type('Delta');
  await a.keyboard.press('Enter');
  await a.waitForTimeout(1000);
  const before = table(['Alpha', 'Bravo', 'Charlie']);
  assert.equal(await storedTable(a), before, 'stored while another tab held the lock');
  await b.evaluate(() => window.releaseTheSaves());
  await a.waitForTimeout(1000);
  assert.equal(await storedTable(a), table(['Alpha', 'Bravo', 'Charlie', 'Delta']));
  await a.keyboard.press('Space');
  assert.ok(await waitForScreen(a, menu), 'not back in the menu after Delta\'s game');
});

run(async () => {
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const open = async () => {
    const page = await context.newPage();
    page.on('pageerror', e => console.log('page error:', e.message));
    await page.goto(pageUrl());
    assert.ok(await waitForScreen(page, menu), 'no menu');
    return page;
  };
  // Both tabs are open, and have read the storage, before any game.
  const a = await open(), b = await open();
  return { browser, a, b };
}, ({ browser }) => browser.close());
