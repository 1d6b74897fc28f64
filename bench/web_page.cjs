// The page's figures in Debian's chromium (headless): its start time to the
// first frame of the menu, drawn as natively (median of several loads, each
// in a fresh profile), and the CPU share of chromium's processes, from
// /proc, while the menu shows, while a game plays and on the high-score
// screen, beside a bare page that only re-arms a 16 ms timer; then a game
// with the CPU throttled 4 times (a phone's speed): how far the PC's clock
// falls behind real time. Run by bench/web_page.sh.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const support = require(path.join(__dirname, '../tests/web/support.cjs'));

const seconds = +(process.argv[2] || 10);
const loads = +(process.argv[3] || 7);

// CPU seconds of each chromium process below this one, by its --type.
function cpuByType() {
  const parents = new Map(), kinds = new Map(), times = new Map();
  for (const pid of fs.readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(pid, fields[1]);
      times.set(pid, (+fields[11] + +fields[12]) / 100);
      const type = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/);
      kinds.set(pid, type ? type[1] : 'browser');
    } catch { /* ended */ }
  }
  const ours = pid => {
    for (let p = parents.get(pid); p && p !== '0'; p = parents.get(p))
      if (p === String(process.pid)) return true;
    return false;
  };
  const total = {};
  for (const [pid, t] of times)
    if (ours(pid)) total[kinds.get(pid)] = (total[kinds.get(pid)] || 0) + t;
  return total;
}

async function cpuShare(wait) {
  const before = cpuByType(), start = Date.now();
  await wait();
  const after = cpuByType(), wall = (Date.now() - start) / 1000;
  return Object.fromEntries(Object.keys(after).map(k => [k, (after[k] - (before[k] || 0)) / wall]));
}
const percent = share => Object.entries(share).filter(([, v]) => v > 0)
  .map(([k, v]) => `${k} ${(100 * v).toFixed(1)} %`).join(', ');

(async () => {
  const menu = support.rgbaOf(support.runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu);
  const browser = await support.launch();
  try {
    // The start: each load in a fresh context (no cache, no storage).
    const starts = [];
    for (let i = 0; i < loads; ++i) {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      await context.addInitScript(expected => {
        const want = Uint8Array.from(atob(expected), c => c.charCodeAt(0));
        let page;
        Object.defineProperty(window, 'zelbrockPage', {
          get: () => page,
          set: value => {
            page = value;
            page.onFrame = now => {
              if (window.menuAt) return;
              window.firstFrameAt = window.firstFrameAt || now;
              const data = document.getElementById('screen').getContext('2d')
                .getImageData(0, 0, 320, 200).data;
              for (let p = 0; p < data.length; ++p) if (data[p] !== want[p]) return;
              window.menuAt = now;
            };
          },
        });
      }, menu.toString('base64'));
      const page = await context.newPage();
      await page.goto(support.pageUrl());
      await page.waitForFunction(() => window.menuAt, null, { timeout: 20000 });
      starts.push(await page.evaluate(() => ({ frame: window.firstFrameAt, menu: window.menuAt })));
      await context.close();
    }
    const median = values => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
    console.log(`start, from navigation (median of ${loads} loads): first frame ` +
                `${median(starts.map(s => s.frame)).toFixed(0)} ms, the menu drawn ` +
                `${median(starts.map(s => s.menu)).toFixed(0)} ms ` +
                `(all: ${starts.map(s => s.menu.toFixed(0)).join(', ')})`);

    // The emulation's own speed: five emulated minutes of the menu's polling,
    // headless in the page and natively.
    const script = 'wait 300s\nend\n';
    const scripted = await browser.newPage();
    await scripted.goto(support.pageUrl('?scripted'));
    const inPage = await scripted.evaluate(async script => {
      await Zelbrock.runScript('end\n');  // the program compiled and warm
      const start = performance.now();
      await Zelbrock.runScript(script);
      return performance.now() - start;
    }, script);
    let start = process.hrtime.bigint();
    support.runNative(script);
    const native = Number(process.hrtime.bigint() - start) / 1e6;
    console.log(`headless speed, emulated seconds per real second: page ${(300e3 / inPage).toFixed(0)}, ` +
                `native ${(300e3 / native).toFixed(0)} (a run of 300 s in the menu: ` +
                `${inPage.toFixed(0)} ms in the page, ${native.toFixed(0)} ms natively, ` +
                `each with its start)`);
    await scripted.close();

    // A bare page that re-arms a 16 ms timer: what any page that wakes at
    // a display's rate costs.
    const bare = await browser.newPage({ viewport: { width: 800, height: 600 } });
    await bare.goto('data:text/html,<canvas></canvas><script>(function tick(){setTimeout(tick,16)})()</script>');
    await bare.waitForTimeout(1000);
    console.log(`CPU of a bare page re-arming a 16 ms timer (${seconds} s): ` +
                percent(await cpuShare(() => bare.waitForTimeout(seconds * 1000))));
    await bare.close();

    // The CPU: the menu, then a game (the piece falling, no keys), then the
    // high-score screen (its figure moves each tick).
    const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
    await page.goto(support.pageUrl());
    if (!await support.waitForScreen(page, menu)) throw new Error('no menu');
    await page.waitForTimeout(2000);
    const idle = await cpuShare(() => page.waitForTimeout(seconds * 1000));
    console.log(`CPU while the menu shows (${seconds} s): ${percent(idle)}`);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(1000);
    const playing = await cpuShare(() => page.waitForTimeout(seconds * 1000));
    console.log(`CPU while a game plays (${seconds} s): ${percent(playing)}`);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(1000);
    await page.keyboard.press('Enter');  // the name prompt, left empty
    await page.waitForTimeout(1500);
    const scores = await cpuShare(() => page.waitForTimeout(seconds * 1000));
    console.log(`CPU on the high-score screen (${seconds} s): ${percent(scores)}`);
    await page.close();

    // A game at a phone's speed: the renderer's CPU throttled 4 times. The
    // PC's clock against real time over the run, and how often it jumped
    // on to catch up (a jump is time the PC did not run).
    const slow = await browser.newPage({ viewport: { width: 800, height: 600 } });
    const cdp = await slow.context().newCDPSession(slow);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await slow.goto(support.pageUrl());
    if (!await support.waitForScreen(slow, menu, 30000)) throw new Error('no menu, throttled');
    await slow.keyboard.press('Enter');
    await slow.waitForTimeout(2000);
    const clock = () => slow.evaluate(() => ({ real: performance.now(), ...window.zelbrockPage.clock }));
    const before = await clock();
    const throttled = await cpuShare(() => slow.waitForTimeout(seconds * 1000));
    const after = await clock();
    const real = after.real - before.real, emulated = after.emulatedMs - before.emulatedMs;
    console.log(`a game with the CPU throttled 4 x (${seconds} s): the PC's clock ran ` +
                `${(emulated / 1000).toFixed(2)} s in ${(real / 1000).toFixed(2)} s of real time ` +
                `(${(100 * emulated / real).toFixed(1)} %), ${after.jumps - before.jumps} jumps to ` +
                `catch up; CPU ${percent(throttled)}`);
    await slow.close();
  } finally {
    await browser.close();
  }
})().catch(error => {
  console.error(error);
  process.exitCode = 1;
});
