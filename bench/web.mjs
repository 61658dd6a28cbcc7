// The web page's figures, in headless chromium (Debian's), the page served
// from 127.0.0.1: medians of repeated runs, each figure with a baseline
// measured in the same run.
//   - navigation to the first result for the default table (a fresh browser
//     context each run: nothing cached), against navigation to a blank page
//     of the same server;
//   - one Compute, from the keystroke to the painted grids, against a frame
//     with nothing to do;
//   - 10,000 tables through the page's batch, against the native command
//     line and a vectorised R script (bench/r_columns.R) computing the same
//     columns on the same tables;
//   - the page's weight: its files gzipped.
//     node bench/web.mjs [BUILD_DIR]   (after web/build.sh and a native build)

import { execFileSync, execSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const root = new URL('..', import.meta.url).pathname;
const require = createRequire(join(root, 'web', 'package.json'));
const puppeteer = require('puppeteer-core');
const dist = join(root, 'web', 'dist');
const build = process.argv[2] || join(root, 'build');
const runs = Number(process.env.RUNS || 9);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://x').pathname;
  if (path === '/blank.html') { res.writeHead(200, { 'content-type': 'text/html' }); res.end('<!doctype html><title>b</title>'); return; }
  const file = join(dist, path === '/' ? 'index.html' : path.slice(1));
  try {
    const body = readFileSync(file);
    res.writeHead(200, { 'content-type': { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' }[extname(file)] || 'application/octet-stream' });
    res.end(body);
  } catch { res.writeHead(404); res.end(); }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'] });

// Navigation to the first result, and to a blank page, alternately.
const first = [], blank = [], inPage = [];
for (let i = 0; i < runs; ++i) {
  for (const which of ['page', 'blank']) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const t0 = Date.now();
    if (which === 'page') {
      await page.goto(`${origin}/#a=10&b=5&c=3&d=12`);
      await page.waitForSelector('html[data-ready]');
      first.push(Date.now() - t0);
      inPage.push(Number(await page.$eval('html', (h) => h.dataset.readyMs)));
    } else {
      await page.goto(`${origin}/blank.html`);
      blank.push(Date.now() - t0);
    }
    await context.close();
  }
}

// One Compute: Enter in count D, to the frame that paints its grids.
const page = await browser.newPage();
await page.goto(`${origin}/#a=10&b=5&c=3&d=12`);
await page.waitForSelector('html[data-ready]');
const frames = await page.evaluate(async (runs) => {
  const frame = () => new Promise((r) => requestAnimationFrame(() => r(performance.now())));
  const compute = [], idle = [], work = [];
  for (let i = 0; i < runs; ++i) {
    await frame();
    let t0 = performance.now();
    document.getElementById('count-d').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    document.getElementById('counts-form').requestSubmit();
    void document.body.offsetHeight;  // the layout of the new texts
    work.push(performance.now() - t0);
    compute.push((await frame()) - t0);
    await frame();
    t0 = performance.now();
    idle.push((await frame()) - t0);
  }
  return { compute, idle, work };
}, runs * 3);

// 10,000 tables: the page's batch, the command line, R; the same 14 columns.
const work = mkdtempSync(join(tmpdir(), 'quorvane-bench-'));
const tables = join(work, 'tables.csv');
writeFileSync(tables, execSync(`bash ${join(root, 'bench', 'make_tables.sh')} 10000`, { cwd: root }));
const columns = 'id,A,B,C,D,pearson_chi_square,pearson_chi_square_p,kappa,sensitivity,sensitivity_lower,sensitivity_upper,specificity,specificity_lower,specificity_upper';
const pageBatch = [], native = [], r = [];
for (let i = 0; i < Math.max(3, Math.floor(runs / 3)); ++i) {
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  await (await page.$('#batch-file')).uploadFile(tables);
  await page.$eval('#batch-columns', (el, c) => { el.value = c; }, columns);
  const t0 = Date.now();
  await page.click('#batch-start');
  await page.waitForSelector('#batch-download:not([hidden])', { timeout: 300000 });
  pageBatch.push(Date.now() - t0);
  let t = Date.now();
  execFileSync(join(build, 'quorvane-cli'), ['--batch', tables, '--quiet', '--columns', columns], { maxBuffer: 1 << 30 });
  native.push(Date.now() - t);
  t = Date.now();
  try {
    execFileSync('Rscript', [join(root, 'bench', 'r_columns.R'), tables], { maxBuffer: 1 << 30 });
    r.push(Date.now() - t);
  } catch { /* R not installed */ }
}
await browser.close();
server.close();

const weight = readdirSync(dist).reduce((sum, f) => sum + gzipSync(readFileSync(join(dist, f)), { level: 9 }).length, 0);
const fmt = (ms) => `${ms.toFixed(1)} ms`;
console.log(`first_result_ms ${median(inPage)} from the navigation's start (in the page); ${median(first)} as the driver ` +
            `sees it, against ${median(blank)} for a blank page (ratio ${(median(first) / median(blank)).toFixed(2)})`);
console.log(`page_weight_gzip_kb ${(weight / 1024).toFixed(0)}`);
console.log(`compute_work ${fmt(median(frames.work))} (keystroke to laid-out grids); to the next frame ` +
            `${fmt(median(frames.compute))} against ${fmt(median(frames.idle))} for an idle frame`);
console.log(`batch_10000_page_ms ${median(pageBatch)}; native_cli_ms ${median(native)} (page/native ${(median(pageBatch) / median(native)).toFixed(1)})` +
            (r.length ? `; r_ms ${median(r)} (page/R ${(median(pageBatch) / median(r)).toFixed(2)})` : '; R not installed'));
