// What the page's address asks for: options it refuses are said on the page
// (and nothing reads the browser's "Input:" prompt: the page takes no script
// path there, standard input, the terminal or a data file); a bad script is
// said on the page with its reason; a script of emulated days leaves the
// page answering while it runs.
'use strict';

const { assert, pageUrl, launch, test, run } = require('./support.cjs');

async function open(browser, query) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await context.newPage();
  const dialogs = [];
  page.on('dialog', dialog => { dialogs.push(dialog.message()); dialog.dismiss(); });
  page.on('pageerror', e => console.log('page error:', e.message));
  await page.goto(pageUrl(query));
  return { context, page, dialogs };
}

async function statusSays(page, pattern, ms = 10000) {
  const end = Date.now() + ms;
  let text = '';
  while (Date.now() < end) {
    text = await page.textContent('#status');
    if (pattern.test(text)) return text;
    await page.waitForTimeout(100);
  }
  assert.fail(`the page says "${text}", not ${pattern}`);
}

test('a script path in the address is refused, said on the page, and nothing prompts', async ({ browser }) => {
  const cases = [
    ['?args=-', /-: the page takes no script path/],
    ['?args=/dev/stdin', /\/dev\/stdin: the page takes no script path/],
    ['?args=/dev/tty', /\/dev\/tty: the page takes no script path/],
    ['?args=/data/6x6.blf', /6x6\.blf: the page takes no script path/],
    ['?args=--bogus', /unknown option '--bogus'/],
    ['?script=snap%20a%0A&args=/dev/stdin', /exit status 2: .*\/dev\/stdin: the page takes no script path/],
  ];
  for (const [query, said] of cases) {
    const { context, page, dialogs } = await open(browser, query);
    try {
      await statusSays(page, said);
      assert.deepEqual(dialogs, [], `${query}: the browser prompted`);
    } finally {
      await context.close();
    }
  }
});

test('a bad script is said on the page with its reason', async ({ browser }) => {
  const { context, page } = await open(browser, '?script=' + encodeURIComponent('wait 1s\nfly away\n'));
  try {
    await statusSays(page, /exit status 2: \/script:2: unknown command 'fly'/);
  } finally {
    await context.close();
  }
});

test('a script of emulated days leaves the page answering', async ({ browser }) => {
  const script = 'wait 86400s\nkey Up\n'.repeat(300);  // 300 days, within the year a script may take
  const { context, page } = await open(browser, '?script=' + encodeURIComponent(script));
  try {
    await statusSays(page, /script: running/);
    let slowest = 0;
    for (let i = 0; i < 10; ++i) {
      const start = Date.now();
      await page.evaluate(() => document.title);
      slowest = Math.max(slowest, Date.now() - start);
      await page.waitForTimeout(200);
    }
    console.log(`     the slowest answer while the script ran: ${slowest} ms`);
    assert.ok(slowest < 500, `the page took ${slowest} ms to answer`);
    assert.equal(await page.evaluate(() => window.zelbrockScriptResult), undefined, 'the script ended');
  } finally {
    await context.close();
  }
});

run(async () => ({ browser: await launch() }), ({ browser }) => browser.close());
