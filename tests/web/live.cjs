// A live game in the page with real key events, as a player plays it: the
// menu appears, "Play It" starts a game, the arrows move the piece, the game
// stops while the canvas is away, Esc ends it, a typed name enters the table
// and the high-score screen shows it; after a reload the table is still
// there. Along the way: the keys the page keeps from the browser, the
// mouse through the scaled canvas, and the tab's CPU in the menu. What the
// canvas shows is read back and compared with native runs of the same keys.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {
  assert, env, pageUrl, launch, defaultColours, rgbaOf, canvasPixels, waitForScreen, writePng,
  runNative, filledCells, leftmost, pieceCells, test, run,
} = require('./support.cjs');

const colours = defaultColours();
const NAME = 'Webby';
const TABLE = Buffer.from(`${NAME}\r\n0\r\n`);

// What the native program shows for the same keys.
const menu = rgbaOf(runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu, colours);
const scoreSnaps = Array.from({ length: 7 }, (_, i) => `snap scores${i}\nwait 150ms\n`).join('');
const afterGame = runNative(
  'wait 500ms\nkey Enter\nwait 2s\nkey Esc\nwait 500ms\nsnap prompt\n' +
  `type ${NAME}\nwait 100ms\nsnap typed\nkey Enter\nwait 1s\n` + scoreSnaps + 'end\n').snaps;
const fromMenu = runNative(
  'wait 500ms\nkey Down\nkey Enter\nwait 1s\n' + scoreSnaps + 'end\n',
  { files: { 'HSCR.DAT': TABLE } }).snaps;
// The same screens with an empty name: where they differ is the name.
const afterGameUnnamed = runNative(
  'wait 500ms\nkey Enter\nwait 2s\nkey Esc\nwait 500ms\nkey Enter\nwait 1s\n' + scoreSnaps +
  'end\n').snaps;
const fromMenuUnnamed = runNative(
  'wait 500ms\nkey Down\nkey Enter\nwait 1s\n' + scoreSnaps + 'end\n',
  { files: { 'HSCR.DAT': Buffer.from('\r\n0\r\n') } }).snaps;

// The rectangle (x0, y0)-(x1, y1), inclusive, equal in two RGBA screens.
function sameArea(a, b, [x0, y0, x1, y1]) {
  for (let y = y0; y <= y1; ++y)
    if (!a.subarray(4 * (y * 320 + x0), 4 * (y * 320 + x1 + 1))
          .equals(b.subarray(4 * (y * 320 + x0), 4 * (y * 320 + x1 + 1)))) return false;
  return true;
}

// The high-score figure moves over the table frame by frame: the pixel most
// often seen across several frames is the table under it.
function steadyScreen(frames) {
  const out = Buffer.alloc(frames[0].length);
  const counts = new Map();
  for (let p = 0; p < out.length; p += 4) {
    counts.clear();
    let best = 0, bestCount = 0;
    for (let f = 0; f < frames.length; ++f) {
      const v = frames[f].readUInt32LE(p);
      const n = (counts.get(v) || 0) + 1;
      counts.set(v, n);
      if (n > bestCount) { best = v; bestCount = n; }
    }
    out.writeUInt32LE(best, p);
  }
  return out;
}
const nativeSteady = snaps => steadyScreen(Object.keys(snaps).filter(n => n.startsWith('scores'))
  .map(n => rgbaOf(snaps[n], colours)));
async function pageSteady(page) {
  const frames = [];
  for (let i = 0; i < 7; ++i) {
    frames.push(await canvasPixels(page));
    await page.waitForTimeout(150);
  }
  return steadyScreen(frames);
}

// Whether the canvas's table shows the name as natively: the pixels where
// the native tables with and without the name differ at the same moment
// (the figure is where it is in both) must be as in the native table.
function showsTheName(actual, named, unnamed) {
  const expected = nativeSteady(named);
  let pixels = 0, wrong = 0;
  for (let i = 0; i < named.scores0.length; ++i) {
    if (named.scores0[i] === unnamed.scores0[i]) continue;
    ++pixels;
    if (actual.readUInt32LE(4 * i) !== expected.readUInt32LE(4 * i)) ++wrong;
  }
  assert.ok(pixels > 0, 'the name draws nothing natively');
  if (wrong === 0) return true;
  writePng('shown.png', actual);
  writePng('expected.png', expected);
  console.log(`     ${wrong} of the name's ${pixels} pixels differ: see shown.png and ` +
              `expected.png in ${process.cwd()}`);
  return false;
}

// The CPU time, in seconds, of the page's renderer: the chromium processes
// below this one with --type=renderer.
function rendererSeconds() {
  const parents = new Map(), commands = new Map(), stats = new Map();
  for (const pid of fs.readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      parents.set(pid, fields[1]);
      stats.set(pid, (+fields[11] + +fields[12]) / 100);  // utime + stime, in clock ticks
      commands.set(pid, command);
    } catch { /* the process ended */ }
  }
  const ours = pid => {
    for (let p = pid; p && p !== '0' && p !== '1'; p = parents.get(p))
      if (p === String(process.pid)) return true;
    return false;
  };
  let total = 0;
  for (const [pid, seconds] of stats)
    if (commands.get(pid).includes('--type=renderer') && ours(pid)) total += seconds;
  return total;
}

async function pressKeys(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

test('the menu appears, drawn as natively', async ({ page }) => {
  assert.ok(await waitForScreen(page, menu), 'the canvas never showed the menu');
});

test('the page keeps only the game\'s keys from the browser', async ({ page }) => {
  await page.evaluate(() => {
    window.keptKeys = {};
    window.addEventListener('keydown', e => {
      window.keptKeys[(e.ctrlKey ? 'Control+' : '') + (e.altKey ? 'Alt+' : '') + e.code] =
        e.defaultPrevented;
      e.preventDefault();  // the browser's own action would leave the test
    });
  });
  const kept = ['ArrowDown', 'ArrowLeft', 'Space', 'PageUp', 'KeyX', 'Enter', 'Alt+KeyP'];
  const left = ['F5', 'F11', 'F12', 'Control+KeyR', 'Control+KeyW', 'Alt+ArrowLeft'];
  await pressKeys(page, ['ArrowDown', 'ArrowLeft', 'Space', 'PageUp', 'x', 'F5', 'F11', 'F12',
                         'Control+r', 'Control+w', 'Alt+p', 'Alt+ArrowLeft']);
  const seen = await page.evaluate(() => window.keptKeys);
  for (const key of kept.filter(k => k !== 'Enter')) assert.equal(seen[key], true, key);
  for (const key of left) assert.equal(seen[key], false, key);
  // Down then Left (Up in the menus) leaves "Play It" highlighted again.
  assert.ok(await waitForScreen(page, menu, 3000), 'the menu changed');
});

test('arrow keys do not scroll the page', async ({ page }) => {
  // A page taller than the window, as when the game sits in a longer page.
  await page.evaluate(() => {
    document.body.style.height = '3000px';
    window.scrollTo(0, 5);
  });
  assert.equal(await page.evaluate(() => window.scrollY), 5, 'the page cannot scroll at all');
  await page.evaluate(() => window.scrollTo(0, 0));
  await pressKeys(page, ['ArrowDown', 'ArrowDown', 'ArrowUp', 'ArrowUp', 'PageDown', 'Space']);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  await page.evaluate(() => { document.body.style.height = ''; });
  assert.ok(await waitForScreen(page, menu, 3000), 'the menu changed');
});

test('the tab is nearly idle while the menu shows', async () => {
  const seconds = 3;
  const before = rendererSeconds();
  await new Promise(resolve => setTimeout(resolve, seconds * 1000));
  const share = (rendererSeconds() - before) / seconds;
  console.log(`     renderer CPU in the menu: ${(100 * share).toFixed(1)} % of one core`);
  // A page that spins would take a whole core.
  assert.ok(share < 0.25, `${(100 * share).toFixed(1)} %`);
});

test('"Play It" starts a game and the arrows move the piece', async ({ page }) => {
  await page.keyboard.press('Enter');
  const start = leftmost(await pieceCells(page));
  await pressKeys(page, ['ArrowLeft', 'ArrowLeft']);
  await page.waitForTimeout(300);
  assert.equal(leftmost(filledCells(await canvasPixels(page))), start - 2);
  await page.keyboard.press('ArrowRight');
  await page.waitForTimeout(300);
  assert.equal(leftmost(filledCells(await canvasPixels(page))), start - 1);
});

test('with "Mouse play" a click captures the mouse, and its motion moves the piece', async ({ page }) => {
  const start = leftmost(filledCells(await canvasPixels(page)));
  await page.click('#mouse-play');
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => document.pointerLockElement?.id), 'screen');
  for (let i = 1; i <= 12; ++i) await page.mouse.move(box.x + box.width / 2 - 8 * i, box.y + 100);
  await page.waitForTimeout(300);
  assert.ok(leftmost(filledCells(await canvasPixels(page))) < start, 'the piece did not move left');
  // The browser lets the mouse go on Esc; then the button ends mouse play.
  await page.evaluate(() => document.exitPointerLock());
  await page.click('#mouse-play');
  assert.equal(await page.getAttribute('#mouse-play', 'aria-pressed'), 'false');
});

test('the game stops while the canvas has lost the focus', async ({ page }) => {
  await page.focus('#fullscreen');
  await page.waitForTimeout(100);
  assert.equal(await page.isVisible('#notice'), true);
  assert.match(await page.textContent('#notice'), /Paused/);
  const paused = await canvasPixels(page);
  await page.waitForTimeout(1500);  // a level-0 piece falls a row a second
  assert.ok((await canvasPixels(page)).equals(paused), 'the game went on');
  await page.click('#notice');
  assert.equal(await page.isVisible('#notice'), false);
  await page.waitForTimeout(1500);
  assert.ok(!(await canvasPixels(page)).equals(paused), 'the game did not go on');
});

test('Esc ends the game, and the typed name enters the table', async ({ page }) => {
  const box = [102, 76, 214, 108];  // the name prompt
  await page.keyboard.press('Escape');
  const prompt = rgbaOf(afterGame.prompt, colours);
  let shown = false;
  for (let i = 0; i < 50 && !shown; ++i) {
    await page.waitForTimeout(100);
    shown = sameArea(await canvasPixels(page), prompt, box);
  }
  assert.ok(shown, 'no name prompt');
  await page.keyboard.type(NAME);
  await page.waitForTimeout(300);
  assert.ok(sameArea(await canvasPixels(page), rgbaOf(afterGame.typed, colours), box),
            'the typed name is not in the prompt');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000);
  assert.ok(showsTheName(await pageSteady(page), afterGame, afterGameUnnamed),
            'the high-score screen does not show the name');
  await page.keyboard.press('Space');
  assert.ok(await waitForScreen(page, menu), 'not back in the menu');
});

test('after a reload "High Scores" still shows the name (chosen with the mouse)', async ({ page }) => {
  await page.reload();
  assert.ok(await waitForScreen(page, menu), 'no menu after the reload');
  // The mouse through the scaled canvas: over "High Scores", then a click.
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  const at = (x, y) => [r.x + (x + 0.5) * r.w / 320, r.y + (y + 0.5) * r.h / 200];
  await page.mouse.move(...at(150, 150));
  await page.mouse.move(...at(160, 116), { steps: 5 });
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForTimeout(1000);
  assert.ok(showsTheName(await pageSteady(page), fromMenu, fromMenuUnnamed),
            'the high-score screen does not show the name after the reload');
});

test('a browser that cannot store says so once, and the game goes on', async ({ page }) => {
  const context = await page.context().browser().newContext({ viewport: { width: 800, height: 600 } });
  try {
    await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', {
      get() { throw new DOMException('storage is off', 'SecurityError'); },
    }));
    const other = await context.newPage();
    await other.goto(pageUrl());
    assert.ok(await waitForScreen(other, menu), 'no menu');
    const message = await other.textContent('#status');
    assert.match(message, /does not let the page keep the high scores/);
    await other.keyboard.press('Enter');
    await other.waitForTimeout(1500);
    await other.keyboard.press('Escape');
    await other.waitForTimeout(1000);
    await other.keyboard.press('Enter');  // the table takes the game, unnamed
    await other.waitForTimeout(1000);
    await other.keyboard.press('Space');
    assert.ok(await waitForScreen(other, menu), 'not back in the menu');
    assert.equal(await other.textContent('#status'), message);
  } finally {
    await context.close();
  }
});

run(async () => {
  const browser = await launch();
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.goto(pageUrl());
  return { browser, page };
}, ({ browser }) => browser.close());
