// The page on a phone (Chromium's phone emulation: touch, a small viewport in
// both orientations) and with a game pad: the touch controls where a thumb
// finds them, a whole game played by touch alone with the name typed in the
// page's text field and the table kept over a reload, a game on a pad
// through a faked Gamepad API, and the end of the program left with Enter
// or Space as with a click.
'use strict';

const {
  assert, pageUrl, launch, rgbaOf, canvasPixels, waitForScreen, runNative, filledCells, leftmost, pieceCells,
  fakeGamepad, tapPad, test, run,
} = require('./support.cjs');

const menu = rgbaOf(runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu);

const PORTRAIT = { width: 390, height: 844 }, LANDSCAPE = { width: 844, height: 390 };
const NAME = 'Thumb';

async function phonePage(browser, viewport, query = '') {
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.goto(pageUrl(query));
  assert.ok(await waitForScreen(page, menu), 'no menu');
  return { context, page, touch: await context.newCDPSession(page) };
}

// A finger on the element (or at a point of the canvas, in its 320 x 200
// pixels) for `ms`.
async function press({ page, touch }, target, ms = 60) {
  let point;
  if (typeof target === 'string') {
    const b = await page.locator(target).boundingBox();
    point = { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  } else {
    const b = await page.locator('#screen').boundingBox();
    point = { x: b.x + (target[0] + 0.5) * b.width / 320, y: b.y + (target[1] + 0.5) * b.height / 200 };
  }
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(60);
}

const control = name => `#touch-move [data-control="${name}"], #touch-act [data-control="${name}"]`;

const cellsNow = async page => filledCells(await canvasPixels(page));

// HSCR.DAT as the page stored it in the browser's storage (IDBFS's store).
function storedTable(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/HSCR.DAT');
      get.onsuccess = () => {
        db.close();
        const bytes = get.result?.contents;
        resolve(bytes ? String.fromCharCode(...bytes) : null);
      };
    };
  }));
}

async function waitFor(page, what, condition, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await condition()) return;
    await page.waitForTimeout(100);
  }
  assert.fail(what);
}

test('on a phone the controls are a thumb\'s size, below the picture upright and beside it sideways', async ({ browser }) => {
  for (const [viewport, beside] of [[PORTRAIT, false], [LANDSCAPE, true]]) {
    const phone = await phonePage(browser, viewport);
    try {
      const { page } = phone;
      const where = `${viewport.width} x ${viewport.height}`;
      const screen = await page.locator('#screen').boundingBox();
      // The picture takes all the room the controls leave it.
      if (beside) assert.ok(screen.height >= 0.95 * viewport.height, `${where}: ${screen.height} tall`);
      else assert.ok(screen.width >= viewport.width - 1, `${where}: ${screen.width} wide`);
      const buttons = await page.locator('#touch-move button, #touch-act button').all();
      assert.equal(buttons.length, 10, where);
      for (const button of buttons) {
        const b = await button.boundingBox();
        const label = await button.getAttribute('aria-label') || await button.textContent();
        assert.ok(b.width >= 48 && b.height >= 48, `${where}: ${label} is ${b.width} x ${b.height}`);
        assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= viewport.width + 0.5 &&
                  b.y + b.height <= viewport.height + 0.5, `${where}: ${label} is off the page`);
        if (beside) assert.ok(b.x + b.width <= screen.x + 0.5 || b.x >= screen.x + screen.width - 0.5,
                              `${where}: ${label} is over the picture`);
        else assert.ok(b.y >= screen.y + screen.height - 0.5, `${where}: ${label} is not below the picture`);
      }
      // The keyboard's legend and mouse play are not a phone's.
      for (const hidden of ['#key-legend', '#mouse-play', '#type-box'])
        assert.equal(await page.isVisible(hidden), false, `${where}: ${hidden} shows`);
    } finally {
      await phone.context.close();
    }
  }
});

test('a whole game by touch alone: the name typed in the page\'s field, the table kept', async ({ browser }) => {
  // A clock that deals a piece a turn changes.
  const phone = await phonePage(browser, PORTRAIT, '?args=--time%201000000');
  try {
    const { page } = phone;
    // A tap in the black margin above the picture is no click away.
    const stage = await page.locator('#stage').boundingBox();
    await phone.touch.send('Input.dispatchTouchEvent',
                           { type: 'touchStart', touchPoints: [{ x: stage.x + 20, y: stage.y + 10 }] });
    await phone.touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(200);
    assert.equal(await page.isVisible('#notice'), false, 'a tap in the margin paused the game');

    await press(phone, [160, 100]);  // "Play It"
    const start = await pieceCells(page);
    await press(phone, control('LEFT'));
    await press(phone, control('LEFT'));
    await page.waitForTimeout(200);
    assert.equal(leftmost(await cellsNow(page)), leftmost(start) - 2, 'two taps of the left control');
    await press(phone, control('RIGHT'));
    await page.waitForTimeout(200);
    assert.equal(leftmost(await cellsNow(page)), leftmost(start) - 1, 'a tap of the right control');
    // Held, the drop repeats with the PC's typematic: the piece goes down row after row.
    const lowest = cells => Math.max(...cells.map(([, r]) => r));
    const before = lowest(await cellsNow(page));
    await press(phone, control('DOWN'), 1500);
    assert.ok(lowest(await cellsNow(page)) >= before + 5, 'holding the drop control did not drop');
    // Turns, then the pause control stops the game until a key goes on.
    const turned = await pieceCells(page);
    await press(phone, control('A'));
    await page.waitForTimeout(200);
    const afterTurn = await cellsNow(page);
    await press(phone, control('B'));
    await page.waitForTimeout(200);
    assert.notEqual(afterTurn.join(), turned.join(), 'the turn control did nothing');
    assert.notEqual((await cellsNow(page)).join(), afterTurn.join(), 'the turn-back control did nothing');
    await press(phone, control('X'));
    await page.waitForTimeout(300);
    const paused = await canvasPixels(page);
    await page.waitForTimeout(1200);
    assert.ok((await canvasPixels(page)).equals(paused), 'the pause control did not pause');
    await press(phone, control('START'));  // any key goes on

    // Esc ends the game; the name prompt brings the text field up.
    await press(phone, control('BACK'));
    await waitFor(page, 'no text field at the name prompt', () => page.isVisible('#typed'));
    assert.equal(await page.getAttribute('#typed', 'maxlength'), '18');
    await page.locator('#typed').focus();
    await page.keyboard.type('Thx');
    await page.keyboard.press('Backspace');
    await page.keyboard.insertText('umb');  // as a phone's keyboard commits a word
    assert.equal(await page.inputValue('#typed'), NAME);
    await press(phone, '#type-box button');
    await waitFor(page, 'the text field stays after the name was entered',
                  async () => !(await page.isVisible('#typed')));
    await waitFor(page, 'the name is not in the stored table',
                  async () => (await storedTable(page))?.startsWith(`${NAME}\r\n`));
    assert.equal(await page.isVisible('#notice'), false, 'the text field paused the game');

    await page.reload();
    assert.ok(await waitForScreen(page, menu), 'no menu after the reload');
    assert.ok((await storedTable(page)).startsWith(`${NAME}\r\n`), 'the table is gone after a reload');
  } finally {
    await phone.context.close();
  }
});

test('a game on a pad: Start plays, the D-pad moves, Back ends, Start enters the table', async ({ browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  try {
    await fakeGamepad(context);
    const page = await context.newPage();
    page.on('pageerror', e => console.log('page error:', e.message));
    await page.goto(pageUrl());
    assert.ok(await waitForScreen(page, menu), 'no menu');
    await page.evaluate(() => window.testPad.connect());
    const tap = button => tapPad(page, button);
    const START = 9, BACK = 8, LEFT = 14;
    await tap(START);
    const start = await pieceCells(page);
    await tap(LEFT);
    await page.waitForTimeout(150);
    assert.equal(leftmost(await cellsNow(page)), leftmost(start) - 1, 'the D-pad did not move');
    await page.evaluate(() => window.testPad.stick(0.9));
    await page.waitForTimeout(150);
    await page.evaluate(() => window.testPad.stick(0));
    await page.waitForTimeout(200);
    assert.equal(leftmost(await cellsNow(page)), leftmost(start), 'the stick did not move');
    await tap(BACK);
    await page.waitForTimeout(1000);
    await tap(START);  // the name prompt, left empty
    await waitFor(page, 'the game is not in the stored table',
                  async () => (await storedTable(page))?.startsWith('\r\n'));
  } finally {
    await context.close();
  }
});

test('after the program ends, Enter and Space play again as a click does', async ({ browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  try {
    const page = await context.newPage();
    for (const key of ['Enter', 'Space']) {
      await page.goto(pageUrl());
      assert.ok(await waitForScreen(page, menu), 'no menu');
      for (const k of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) {  // "Exit"
        await page.keyboard.press(k);
        await page.waitForTimeout(100);
      }
      await waitFor(page, 'the page does not say the program ended',
                    async () => /Click to play again/.test(await page.textContent('#notice')));
      await Promise.all([page.waitForEvent('load'), page.keyboard.press(key)]);
    }
  } finally {
    await context.close();
  }
});

run(async () => ({ browser: await launch() }), ({ browser }) => browser.close());
