// The page as web/serve.py serves it (build-web/served): HEAD and GET, each
// file compressed; a web app (manifest, icons) whose service worker keeps it
// for play offline; and both pages, served and from disk, within their
// Content-Security-Policy, with no violation while the game runs.
'use strict';

const { spawn } = require('node:child_process');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const {
  assert, env, pageUrl, launch, rgbaOf, waitForScreen, runNative, test, run,
} = require('./support.cjs');

const menu = rgbaOf(runNative('wait 500ms\nsnap menu\nkey Up\nkey Enter\n').snaps.menu);

function request(url, method, headers = {}) {
  return new Promise((resolve, reject) => {
    http.request(url, { method, headers }, response => {
      const chunks = [];
      response.on('data', c => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

// Every CSP violation the page meets, kept where the test can read them.
const watchPolicy = () => {
  window.policyViolations = [];
  document.addEventListener('securitypolicyviolation',
                            e => window.policyViolations.push(`${e.violatedDirective} ${e.blockedURI}`));
};

test('the server answers HEAD and GET, each file compressed for a browser that takes it', async ({ address }) => {
  for (const name of ['', 'zelbrock-served.js', 'zelbrock-served.wasm', 'manifest.webmanifest', 'sw.js',
                      'icon-192.png', 'zelbrock.html']) {
    const url = address + name;
    const plain = await request(url, 'GET');
    assert.equal(plain.status, 200, url);
    assert.equal(plain.headers['content-encoding'], undefined, url);
    const head = await request(url, 'HEAD', { 'Accept-Encoding': 'gzip' });
    const packed = await request(url, 'GET', { 'Accept-Encoding': 'gzip, deflate' });
    assert.equal(head.status, 200, url);
    assert.equal(head.body.length, 0, `${url}: HEAD sent a body`);
    assert.equal(head.headers['content-length'], packed.headers['content-length'], url);
    assert.equal(packed.headers['content-encoding'], 'gzip', url);
    assert.ok(zlib.gunzipSync(packed.body).equals(plain.body), `${url}: not the file`);
  }
  assert.equal((await request(address + 'nothing.html', 'GET')).status, 404);
});

test('served, the page is a web app that plays offline after the first visit', async ({ browser, address }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  try {
    await context.addInitScript(watchPolicy);
    const page = await context.newPage();
    await page.goto(address);
    assert.ok(await waitForScreen(page, menu), 'no menu');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, 'Zelbrock');
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons.map(i => i.sizes).slice(0, 2), ['192x192', '512x512']);
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.ready).active.state),
                 'activated');
    await page.reload();
    assert.ok(await waitForScreen(page, menu), 'no menu on the second visit');
    await context.setOffline(true);
    await page.reload();
    assert.ok(await waitForScreen(page, menu), 'no menu offline');
    assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
  } finally {
    await context.close();
  }
});

test('opened from disk the page plays within its policy, its favicon inside it', async ({ browser }) => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  try {
    await context.addInitScript(watchPolicy);
    const page = await context.newPage();
    await page.goto(pageUrl());
    assert.ok(await waitForScreen(page, menu), 'no menu');
    await page.keyboard.press('Enter');  // a game
    await page.waitForTimeout(1000);
    const head = await page.evaluate(() => ({
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
      icon: document.querySelector('link[rel="icon"]')?.href,
      manifest: document.querySelector('link[rel="manifest"]'),
    }));
    assert.match(head.policy, /default-src 'none'/);
    assert.match(head.icon, /^data:image\/png;base64,iVBORw0KGgo/);
    assert.equal(head.manifest, null, 'a manifest on the page from disk');
    assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
  } finally {
    await context.close();
  }
});

run(async () => {
  const server = spawn('python3', [path.join(env('ZELBROCK_SOURCE_DIR'), 'web/serve.py'), '0',
                                   path.dirname(env('ZELBROCK_PAGE'))], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', data => resolve(data.toString().trim()));
    server.once('exit', code => reject(new Error(`serve.py ended with ${code}`)));
  });
  return { browser: await launch(), server, address };
}, async ({ browser, server }) => {
  await browser.close();
  server.kill();
});
