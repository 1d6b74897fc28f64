// The page's settings panel, as a player uses it: the game stands still
// while it is open; a key or a pad's button bound to an action sends the
// action's PC key; the picture modes size the canvas; everything is kept
// over a reload, and "Back to defaults" undoes it; the key repeat reaches
// the PC.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {
  assert, env, pageUrl, launch, defaultColours, rgbaOf, canvasPixels, waitForScreen, runNative,
  fakeGamepad, tapPad, test, run,
} = require('./support.cjs');

const colours = defaultColours();
const menu = rgbaOf(runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu, colours);

const sameScreen = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);

async function openPanel(page) {
  await page.click('#settings-button');
  assert.equal(await page.isHidden('#settings-panel'), false);
}
async function closePanel(page) {
  await page.click('#settings-button');
  await page.focus('#screen');
}
const said = page => page.textContent('#settings-said');

// The leftmost column of the board that shows a cell (the falling piece):
// the board is 10 x 20 cells of 7 x 6 pixels from (124, 49), an empty cell
// BLANK.PIC.
const blank = fs.readFileSync(path.join(env('ZELBROCK_GAME_DIR'), 'BLANK.PIC')).subarray(2, 44);
function leftmostCell(rgba) {
  for (let c = 0; c < 10; ++c)
    for (let r = 0; r < 20; ++r)
      for (let j = 0; j < 6; ++j)
        for (let i = 0; i < 7; ++i) {
          const at = 4 * ((49 + 6 * r + j) * 320 + 124 + 7 * c + i);
          const [red, green, blue] = colours[blank[j * 7 + i]];
          if (rgba[at] !== red || rgba[at + 1] !== green || rgba[at + 2] !== blue) return c;
        }
  return -1;
}
// The columns the piece moves while Left is held for 400 ms: one press at
// the PC's own 500 ms delay, several at 250 ms and 30 a second.
async function movesWhileHeld(page) {
  const before = leftmostCell(await canvasPixels(page));
  await page.keyboard.down('ArrowLeft');
  await page.waitForTimeout(400);
  await page.keyboard.up('ArrowLeft');
  await page.waitForTimeout(150);
  return before - leftmostCell(await canvasPixels(page));
}

test('J bound to Choose starts a game from the menu, as Enter does; the game stands still meanwhile', async ({ page }) => {
  await page.focus('#screen');
  await page.keyboard.press('KeyJ');
  await page.waitForTimeout(800);
  assert.ok(sameScreen(await canvasPixels(page), menu), 'J does nothing before it is bound');

  await openPanel(page);
  assert.equal(await page.isHidden('#notice'), false, 'the game stands still while the panel is open');
  await page.click('tr[data-action="choose"] >> text=Add key');
  await page.keyboard.press('KeyX');
  assert.match(await said(page), /KeyX is bound to Turn clockwise \(x\) already/);
  await page.click('tr[data-action="choose"] >> text=Add key');
  await page.keyboard.press('KeyJ');
  assert.match(await said(page), /KeyJ now sends Enter/);
  assert.match(await page.textContent('tr[data-action="choose"] .settings-keys'), /KeyJ/);
  await closePanel(page);

  await page.keyboard.press('KeyJ');
  await page.waitForTimeout(1500);
  assert.ok(!sameScreen(await canvasPixels(page), menu), 'J chose "Play It"');
  await page.keyboard.press('Escape');
});

test('each picture mode sizes the canvas; scanlines lie over it', async ({ page }) => {
  await openPanel(page);
  const pick = scale => page.selectOption('#settings-panel select >> nth=0', scale);
  const canvas = () => page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { w: r.width * devicePixelRatio, h: r.height * devicePixelRatio, x: r.x, y: r.y };
  });
  await pick('square pixels');
  let c = await canvas();
  assert.ok(Math.abs(c.w / c.h - 1.6) < 0.01, `square pixels: ${c.w} x ${c.h}`);
  await pick('integer');
  c = await canvas();
  assert.ok(c.w % 320 === 0 && c.h % 200 === 0 && c.w >= 320, `integer: ${c.w} x ${c.h}`);
  await pick('4:3');
  c = await canvas();
  assert.ok(Math.abs(c.w / c.h - 4 / 3) < 0.01, `4:3: ${c.w} x ${c.h}`);

  await page.check('#settings-scanlines');
  const lines = await page.evaluate(() => {
    const l = document.getElementById('scanlines');
    const r = l.getBoundingClientRect();
    return { hidden: l.hidden, x: r.x, y: r.y, w: r.width * devicePixelRatio };
  });
  assert.equal(lines.hidden, false);
  assert.deepEqual([lines.x, lines.y, lines.w], [c.x, c.y, c.w], 'the scanlines cover the canvas');
  await pick('integer');
  await page.selectOption('#settings-panel select >> nth=1', '250 ms');
  await closePanel(page);
});

test('the settings are kept over a reload; back to defaults undoes them', async ({ page }) => {
  await page.reload();
  assert.ok(await waitForScreen(page, menu), 'no menu after the reload');
  const kept = await page.evaluate(() => ({
    scale: document.getElementById('screen-box').dataset.scale,
    typematic: window.ZelbrockSettings.typematic(),
  }));
  assert.deepEqual(kept, { scale: 'integer', typematic: { rate: 11, delay: 0 } });
  await openPanel(page);
  assert.match(await page.textContent('tr[data-action="choose"] .settings-keys'), /KeyJ/);
  assert.equal(await page.isChecked('#settings-scanlines'), true);
  await page.click('text=Back to defaults');
  assert.doesNotMatch(await page.textContent('tr[data-action="choose"] .settings-keys'), /KeyJ/);
  assert.equal(await page.isChecked('#settings-scanlines'), false);
  await closePanel(page);
  await page.reload();
  assert.ok(await waitForScreen(page, menu), 'no menu after the second reload');
  assert.deepEqual(await page.evaluate(() => window.ZelbrockSettings.typematic()), { rate: 11, delay: 1 });
});

test('the key repeat set in the panel reaches the PC at once, and at power-on after a reload', async ({ page }) => {
  const start = async () => {
    await page.goto(pageUrl('?args=--time%201700000000'));  // the same pieces each time
    assert.ok(await waitForScreen(page, menu), 'no menu');
    await page.focus('#screen');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(1500);
  };
  await start();
  const plain = await movesWhileHeld(page);
  assert.ok(plain >= 1 && plain <= 2, `moved ${plain} at 500 ms and 10.9 a second`);
  await openPanel(page);
  await page.selectOption('#settings-panel select >> nth=1', '250 ms');
  await page.selectOption('#settings-panel select >> nth=2', '30.0 a second');
  await closePanel(page);
  await page.waitForTimeout(300);
  const fast = await movesWhileHeld(page);
  assert.ok(fast >= 3, `moved ${fast} at 250 ms and 30 a second`);
  await page.keyboard.press('Escape');

  await start();
  const afterReload = await movesWhileHeld(page);
  assert.ok(afterReload >= 3, `moved ${afterReload} after the reload`);
  await page.keyboard.press('Escape');
  await page.evaluate(() => localStorage.clear());
});

test('a pad button bound to Choose starts a game, one bound elsewhere is refused; kept over a reload, cleared, back to defaults', async ({ browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await fakeGamepad(context);
  const page = await context.newPage();
  const A = 0, Y = 3, START = 9;
  const choosePad = () => page.textContent('tr[data-action="choose"] .settings-pad');
  const load = async () => {
    assert.ok(await waitForScreen(page, menu), 'no menu');
    await page.evaluate(() => window.testPad.connect());
  };
  try {
    page.on('pageerror', e => console.log('page error:', e.message));
    await page.goto(pageUrl());
    await load();
    await page.focus('#screen');
    await tapPad(page, Y);
    await page.waitForTimeout(800);
    assert.ok(sameScreen(await canvasPixels(page), menu), 'Y does nothing before it is bound');

    await openPanel(page);
    assert.equal(await choosePad(), 'Pad Start');
    await page.click('tr[data-action="choose"] >> text=Add pad control');
    await tapPad(page, A);
    assert.match(await said(page), /Pad A is bound to Turn clockwise \(x\) already/);
    await page.click('tr[data-action="choose"] >> text=Add pad control');
    await tapPad(page, Y);
    assert.match(await said(page), /Pad Y now sends Enter/);
    assert.equal(await choosePad(), 'Pad Start, Pad Y');
    await closePanel(page);
    await tapPad(page, Y);
    await page.waitForTimeout(1500);
    assert.ok(!sameScreen(await canvasPixels(page), menu), 'Y chose "Play It"');

    await page.reload();
    await load();
    await openPanel(page);
    assert.equal(await choosePad(), 'Pad Start, Pad Y', 'the binding is not kept over a reload');
    await page.click('tr[data-action="choose"] >> text=Clear');
    assert.equal(await choosePad(), '(none)');
    await closePanel(page);
    await tapPad(page, START);
    await page.waitForTimeout(800);
    assert.ok(sameScreen(await canvasPixels(page), menu), 'Start still chooses once cleared');
    await tapPad(page, Y);
    await page.waitForTimeout(800);
    assert.ok(sameScreen(await canvasPixels(page), menu), 'Y still chooses once cleared');

    await openPanel(page);
    await page.click('text=Back to defaults');
    assert.equal(await choosePad(), 'Pad Start');
    await closePanel(page);
    await tapPad(page, START);
    await page.waitForTimeout(1500);
    assert.ok(!sameScreen(await canvasPixels(page), menu), 'Start does not choose after back to defaults');
  } finally {
    await context.close();
  }
});

run(async () => {
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.goto(pageUrl());
  assert.ok(await waitForScreen(page, menu), 'no menu');
  return { browser, page };
}, ({ browser }) => browser.close());
