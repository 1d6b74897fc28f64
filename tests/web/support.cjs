// What the page's tests share: Debian's chromium through playwright-core,
// the page, native runs of zelbrock-headless to compare with, the screen
// through the default colour table, and a small sequential test runner.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const env = name => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (the tests are run by ctest)`);
  return value;
};

const pagePath = () => env('ZELBROCK_PAGE');
const pageUrl = (query = '') => 'file://' + pagePath() + query;

function launch() {
  return chromium.launch({
    executablePath: process.env.ZELBROCK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
  });
}

// --- the screen ----------------------------------------------------------------

// The VGA's default table, as mode 19 loads it, in 8-bit RGB.
function defaultColours() {
  const file = path.join(env('ZELBROCK_SOURCE_DIR'), 'src/pc/vga_default_palette.txt');
  const rows = fs.readFileSync(file, 'utf8').split('\n').filter(line => /^[0-9]/.test(line));
  assert.equal(rows.length, 256);
  return rows.map(row => row.split(/\s+/).slice(0, 3).map(v => Math.floor((+v * 255 + 31) / 63)));
}

// 64000 colour numbers to the RGBA bytes the canvas holds.
function rgbaOf(raw, colours = defaultColours()) {
  const out = Buffer.alloc(raw.length * 4);
  for (let i = 0; i < raw.length; ++i) {
    const [r, g, b] = colours[raw[i]];
    out[4 * i] = r; out[4 * i + 1] = g; out[4 * i + 2] = b; out[4 * i + 3] = 255;
  }
  return out;
}

// The canvas as it stands: its 320 x 200 RGBA bytes.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

// Waits until the canvas shows `rgba` exactly; false after `ms`.
async function waitForScreen(page, rgba, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if ((await canvasPixels(page)).equals(rgba)) return true;
    await page.waitForTimeout(50);
  }
  return false;
}

// The board: 10 x 20 cells of 7 x 6 pixels from (124, 49); an empty cell
// shows BLANK.PIC. The cells of an RGBA screen that are not blank.
function filledCells(rgba, colours = defaultColours()) {
  const blank = fs.readFileSync(path.join(env('ZELBROCK_GAME_DIR'), 'BLANK.PIC')).subarray(2, 44);
  const cells = [];
  for (let c = 0; c < 10; ++c)
    for (let r = 0; r < 20; ++r) {
      let empty = true;
      for (let j = 0; empty && j < 6; ++j)
        for (let i = 0; empty && i < 7; ++i) {
          const at = 4 * ((49 + 6 * r + j) * 320 + 124 + 7 * c + i);
          const [red, green, blue] = colours[blank[j * 7 + i]];
          empty = rgba[at] === red && rgba[at + 1] === green && rgba[at + 2] === blue;
        }
      if (!empty) cells.push([c, r]);
    }
  return cells;
}
const leftmost = cells => Math.min(...cells.map(([c]) => c));

// The cells of the falling piece, once a game's board shows one: until
// the play screen is drawn, nothing there is a blank cell, so this waits for
// the board empty but for the piece (four cells in the default style).
async function pieceCells(page) {
  const piece = cells => cells.length > 0 && cells.length <= 4;
  let cells = [];
  for (let i = 0; i < 60 && !piece(cells); ++i) {
    await page.waitForTimeout(100);
    cells = filledCells(await canvasPixels(page));
  }
  assert.ok(piece(cells), `no piece on the board (${cells.length} cells not blank)`);
  return cells;
}

// Writes 320 x 200 RGBA bytes as a PNG file: what a failing test saw.
function writePng(file, rgba, width = 320, height = 200) {
  const zlib = require('node:zlib');
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = bytes => {
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
  const rows = [];
  for (let y = 0; y < height; ++y)
    rows.push(Buffer.from([0]), rgba.subarray(y * width * 4, (y + 1) * width * 4));
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]));
}

// --- native runs ---------------------------------------------------------------

// Runs zelbrock-headless on `script` in a fresh directory holding the data
// files and `files`; returns the exit status, the output and the snapshots
// by name (their 64000 bytes).
function runNative(script, { files = {}, args = [] } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zelbrock-native-'));
  try {
    const data = env('ZELBROCK_GAME_DIR');
    for (const name of fs.readdirSync(data))
      if (/\.(blf|pic)$/i.test(name)) fs.copyFileSync(path.join(data, name), path.join(dir, name));
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    const run = spawnSync(env('ZELBROCK_HEADLESS'), [...args, '-'], { cwd: dir, input: script });
    const snaps = {};
    for (const name of fs.readdirSync(dir))
      if (name.endsWith('.raw')) snaps[name.slice(0, -4)] = fs.readFileSync(path.join(dir, name));
    return { status: run.status, stdout: run.stdout.toString(), stderr: run.stderr.toString(), snaps };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// --- a game pad ------------------------------------------------------------------

// One standard pad in every page of `context`, through a faked Gamepad API:
// the page's window.testPad sets its buttons and its left stick's x, and
// connect() says it is there, as a browser does at the pad's first press.
function fakeGamepad(context) {
  return context.addInitScript(() => {
    const pad = { index: 0, id: 'test pad', mapping: 'standard', connected: true,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    navigator.getGamepads = () => [pad];
    window.testPad = {
      set(button, pressed) { pad.buttons[button] = { pressed, value: pressed ? 1 : 0 }; },
      stick(x) { pad.axes[0] = x; },
      connect() { window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad })); },
    };
  });
}
// The faked pad's button `button` pressed for `ms`, then a moment for the
// page to read the release.
async function tapPad(page, button, ms = 80) {
  await page.evaluate(b => window.testPad.set(b, true), button);
  await page.waitForTimeout(ms);
  await page.evaluate(b => window.testPad.set(b, false), button);
  await page.waitForTimeout(120);
}

// --- running the tests ---------------------------------------------------------

const cases = [];
const test = (name, fn) => cases.push({ name, fn });

// Runs the cases in order, each on `context` (made once by `setUp`);
// reports each and exits 1 when one failed.
async function run(setUp, tearDown) {
  let failed = 0;
  const context = await setUp();
  try {
    for (const { name, fn } of cases) {
      const start = Date.now();
      try {
        await fn(context);
        console.log(`ok   ${name} (${Date.now() - start} ms)`);
      } catch (error) {
        ++failed;
        console.log(`FAIL ${name}\n${error.stack || error}`);
      }
    }
  } finally {
    await tearDown(context);
  }
  console.log(failed ? `${failed} of ${cases.length} failed` : `all ${cases.length} passed`);
  process.exitCode = failed ? 1 : 0;
}

module.exports = {
  assert, env, pagePath, pageUrl, launch, defaultColours, rgbaOf, canvasPixels, waitForScreen,
  writePng, runNative, filledCells, leftmost, pieceCells, fakeGamepad, tapPad, test, run,
};
