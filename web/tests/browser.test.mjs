// The page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core, the page served from 127.0.0.1 by a small server of this
// test. What a user does and gets: counts typed and Enter, the Tab order,
// the level and method controls and their memory, the URL fragment, the
// forest plot, the report printed to PDF, a CSV of 10,000 tables against the
// command line's, the page offline, no request beyond its own files, and
// axe-core's WCAG 2.1 AA checks at 360 and 1280 pixels.
//   QUORVANE_CLI=build/quorvane-cli node --test web/tests/browser.test.mjs

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { compare, contract, keyOf } from './compare.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const dist = join(here, '..', 'dist');
const cli = process.env.QUORVANE_CLI;
const shots = process.env.QUORVANE_SCREENSHOTS || mkdtempSync(join(tmpdir(), 'quorvane-web-'));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

let server, origin, browser;
const requests = [];

before(async () => {
  mkdirSync(shots, { recursive: true });
  server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(dist, path === '/' ? 'index.html' : path);
    try {
      const body = readFileSync(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function open(fragment = '', width = 1280) {
  const page = await browser.newPage();
  await page.setViewport({ width, height: 900 });
  page.on('request', (r) => requests.push(r.url()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${origin}/${fragment}`);
  await page.waitForSelector('html[data-ready]', { timeout: 20000 });
  page.errors = errors;
  return page;
}

const cellText = (page, grid, key, column = 1) =>
  page.$eval(`#${grid} tr[data-key="${key}"]`, (tr, c) => tr.cells[c].textContent, column);

test('the page\'s engine shows in the browser what the desktop shows, outside the stated contract', async () => {
  const page = await open();
  // (Computed in the page: the JSON texts for every table and setting.)
  const { allTables } = await import('./tables.mjs');
  const tables = allTables().map((t) => t.counts);
  const settings = [[950, 0], [950, 1], [990, 0], [990, 1]];
  const inPage = await page.evaluate((tables, settings) => {
    const out = {};
    const m = globalThis.quorvaneEngine;
    for (const [level, method] of settings) {
      for (const t of tables) {
        out[[...t, level, method].join('\u0001')] = m.ccall('quorvane_compute', 'string',
          ['string', 'string', 'string', 'string', 'number', 'number'], [...t, level, method]);
      }
    }
    return out;
  }, tables, settings);
  const result = compare((a, b, c, d, level, method) => inPage[[a, b, c, d, level, method].join('\u0001')], cli);
  const allowed = contract();
  assert.ok(result.compared > 8000);
  assert.deepEqual(result.differing.filter((d) => !allowed.has(keyOf(d))).map(keyOf), []);
  await page.close();
});

test('typed counts and Enter compute, with the window\'s texts and colours, and the result is announced', async () => {
  const page = await open('#a=10&b=5&c=3&d=12');
  for (const [cell, value] of [['a', '1'], ['b', '226'], ['c', '758'], ['d', '22']]) {
    await page.click(`#count-${cell}`, { clickCount: 3 });
    await page.type(`#count-${cell}`, value);
  }
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#margin-n').textContent === '1007');
  const native = JSON.parse(execFileSync(cli, ['--json', '1', '226', '758', '22']).toString());
  for (const key of ['phi', 'kappa', 'odds_ratio', 'sensitivity']) {
    const grid = ['sensitivity', 'odds_ratio'].includes(key) ? 'decisions' : 'coefficients';
    assert.equal(await cellText(page, grid, key), native.statistics[key].text, key);
  }
  // phi is negative: red, as in the window; the probability blue.
  assert.ok(await page.$eval('#coefficients tr[data-key="phi"] td', (td) => td.classList.contains('c-red')));
  assert.ok(await page.$eval('#coefficients tr[data-key="phi"] td.p', (td) => td.classList.contains('c-blue')));
  assert.equal(await cellText(page, 'intervals', 'fisher_p'), native.intervals.fisher_p.texts.estimate);
  await page.waitForFunction(() => document.querySelector('#live').textContent.startsWith('Computed 1, 226, 758, 22'));
  assert.match(page.url(), /#a=1&b=226&c=758&d=22&level=95$/);
  // A refused count: the window's message, focus on the count, results kept.
  await page.click('#count-b', { clickCount: 3 });
  await page.type('#count-b', '-5');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#message:not([hidden])');
  assert.equal(await page.$eval('#message', (m) => m.textContent),
               'Warning: Cell B value is < 0. This is impossible - please respecify');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'count-b');
  assert.equal(await cellText(page, 'intervals', 'fisher_p'), native.intervals.fisher_p.texts.estimate);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Tab goes through the counts, then Compute, then the other controls', async () => {
  const page = await open('#a=10&b=5&c=3&d=12');
  await page.focus('#count-a');
  const order = [];
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('aria-label')));
  }
  // Then the read-only results, each grid a region that scrolls by keyboard.
  assert.deepEqual(order, ['count-b', 'count-c', 'count-d', 'compute', 'show-report', 'Coefficients (scrolls sideways)']);
  await page.close();
});

test('the level and the method apply, are refused with the hint when not a level, and are remembered', async () => {
  const page = await open('#a=10&b=5&c=3&d=12');
  await page.click('#level', { clickCount: 3 });
  await page.type('#level', '99');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#lower-head').textContent === 'Lower 99%');
  await page.select('#method', 'clopper-pearson');
  await page.waitForFunction(() => document.querySelector('#intervals tr[data-key="sensitivity"] td.lower').textContent.trim() === '0.3794');
  // Not a level: refused, the level in use stays.
  await page.click('#level', { clickCount: 3 });
  await page.type('#level', '99.95');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#level', (l) => l.value), '99');
  assert.match(await page.$eval('#level-hint', (h) => h.textContent), /99\.95 is no level/);
  assert.equal(await page.$eval('#lower-head', (h) => h.textContent), 'Lower 99%');
  // Remembered for the next visit (without a fragment).
  const again = await open('');
  assert.equal(await again.$eval('#level', (l) => l.value), '99');
  assert.equal(await again.$eval('#method', (m) => m.value), 'clopper-pearson');
  await again.evaluate(() => localStorage.clear());
  await again.close();
  await page.close();
});

test('the prevalence applies to the predictive values at prevalence as on the command line, is refused when not one, and is remembered', async () => {
  const page = await open('#a=48&b=13&c=2&d=37');
  const native = (p) => JSON.parse(execFileSync(cli, ['--json', '--prevalence', p, '48', '13', '2', '37']).toString());
  const study = native('study');
  assert.equal(await cellText(page, 'intervals', 'ppv_at_prevalence'), study.intervals.ppv_at_prevalence.texts.estimate);
  assert.equal(await page.$eval('#prevalence-line', (l) => l.textContent), "Predictive values at prevalence: the study's own, 0.5000");
  await page.click('#prevalence', { clickCount: 3 });
  await page.type('#prevalence', '2.5');
  await page.keyboard.press('Enter');
  const given = native('2.5');
  await page.waitForFunction((t) => document.querySelector('#intervals tr[data-key="ppv_at_prevalence"]').cells[1].textContent === t,
                             {}, given.intervals.ppv_at_prevalence.texts.estimate);
  for (const key of ['ppv_at_prevalence', 'npv_at_prevalence', 'post_test_negative']) {
    for (const [i, part] of ['estimate', 'lower', 'upper'].entries()) {
      assert.equal(await cellText(page, 'intervals', key, i + 1), given.intervals[key].texts[part], `${key} ${part}`);
    }
  }
  assert.equal(await cellText(page, 'intervals', 'ppv'), study.intervals.ppv.texts.estimate, 'the study\'s PPV stays');
  assert.equal(await page.$eval('#prevalence-line', (l) => l.textContent), 'Predictive values at prevalence: 2.5 % (given)');
  assert.match(page.url(), /prevalence=2\.5/);
  await page.click('#prevalence', { clickCount: 3 });
  await page.type('#prevalence', '0.001');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('#prevalence', (l) => l.value), '2.5');
  assert.match(await page.$eval('#prevalence-hint', (h) => h.textContent), /0\.001 is no prevalence/);
  const again = await open('');
  assert.equal(await again.$eval('#prevalence', (l) => l.value), '2.5');
  await again.evaluate(() => localStorage.clear());
  await again.close();
  await page.close();
});

test('the URL fragment sets the counts, level and method, and follows them', async () => {
  const page = await open('#a=1&b=226&c=758&d=22&level=97.5&method=clopper-pearson');
  assert.deepEqual(await page.$$eval('#counts-form input', (i) => i.map((x) => x.value)), ['1', '226', '758', '22']);
  assert.equal(await page.$eval('#lower-head', (h) => h.textContent), 'Lower 97.5%');
  assert.equal(await page.$eval('#method', (m) => m.value), 'clopper-pearson');
  const native = JSON.parse(execFileSync(cli, ['--json', '--level', '97.5', '--proportion-method', 'clopper-pearson',
                                               '1', '226', '758', '22']).toString());
  assert.equal(await cellText(page, 'intervals', 'sensitivity', 2), native.intervals.sensitivity.texts.lower);
  await page.evaluate(() => { location.hash = '#a=10&b=5&c=3&d=12&level=90'; });
  await page.waitForFunction(() => document.querySelector('#margin-n').textContent === '30');
  assert.equal(await page.$eval('#lower-head', (h) => h.textContent), 'Lower 90%');
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

test('the forest plot is SVG with the engine\'s ticks and a text alternative', async () => {
  const page = await open('#a=1&b=226&c=758&d=22&level=99');
  const svg = await page.$eval('#plot svg', (s) => s.outerHTML);
  const parsed = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return { error: doc.querySelector('parsererror') !== null,
             ticks: [...doc.querySelectorAll('text.tick')].map((t) => t.textContent) };
  }, svg);
  assert.equal(parsed.error, false);
  // The ratio axis (its odds-ratio limits reach 1e-7): decades in one form,
  // the exponent form, 1 among them.
  const ratioTicks = parsed.ticks.filter((t) => /^1e-?\d+$/.test(t));
  assert.ok(ratioTicks.includes('1e0'), parsed.ticks.join(' '));
  assert.ok(ratioTicks.length <= 8, parsed.ticks.join(' '));
  assert.ok(!parsed.ticks.some((t) => /^(10+|0\.0+1)$/.test(t)), `one form per axis: ${parsed.ticks.join(' ')}`);
  assert.match(svg, /font-family="Calibri, Carlito, 'Liberation Sans', Arial, sans-serif"/);
  const caption = await page.$eval('#plot-caption', (c) => c.textContent);
  assert.match(caption, /^Forest plot of 1, 226, 758, 22: Sensitivity \(TPR\) 0\.0013 \[/);
  await page.close();
});

test('the report prints to an A4 PDF with its date and the whole interval table', async () => {
  const page = await open('#a=10&b=5&c=3&d=12&level=99&method=clopper-pearson');
  await page.click('#show-report');
  await page.waitForSelector('#report:not([hidden]) table');
  const pdf = join(shots, 'report.pdf');
  await page.pdf({ path: pdf, format: 'A4' });
  const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
  assert.match(text, /Report of \d{1,2} \w+ 20\d\d/);
  assert.match(text, /Interval Estimates and Exact Tests \(99% confidence\)/);
  for (const method of ['Clopper-Pearson exact', 'Fleiss-Cohen-Everitt SE', 'Log method (Simel)']) {
    assert.ok(text.includes(method), method);
  }
  // Nothing but the report on paper.
  assert.ok(!text.includes('Many tables'));
  const pages = execFileSync('pdfinfo', [pdf]).toString();
  assert.match(pages, /Page size:\s+595\.\d+ x 841\.\d+ pts \(A4\)/);
  await page.close();
});

test('10,000 tables through the page\'s batch give the command line\'s CSV', async () => {
  const lines = ['id,A,B,C,D'];
  let seed = 7;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
  for (let i = 0; i < 10000; ++i) {
    const count = () => (random() < 0.1 ? '0' : random() < 0.2 ? (random() * 30).toFixed(1) : String(1 + Math.floor(random() * 500)));
    lines.push([`t${i}`, count(), count(), count(), count()].join(','));
  }
  const input = `${lines.join('\n')}\n`;
  const file = join(shots, 'tables.csv');
  writeFileSync(file, input);
  const native = execFileSync(cli, ['--batch', file, '--quiet'], { maxBuffer: 1 << 30 }).toString();
  const page = await open('#a=10&b=5&c=3&d=12');
  const handle = await page.$('#batch-file');
  await handle.uploadFile(file);
  await page.click('#batch-start');
  await page.waitForSelector('#batch-download:not([hidden])', { timeout: 120000 });
  const csv = await page.evaluate(() => globalThis.quorvane.state.lastBatch);
  const a = native.trimEnd().split('\n'), b = csv.trimEnd().split('\n');
  assert.equal(b.length, a.length);
  assert.equal(b[0], a[0]);
  let differing = 0;
  for (let i = 1; i < a.length; ++i) {
    if (a[i] === b[i]) continue;
    // The same numbers, to the last digit or within the contract's rounding.
    const x = a[i].split(','), y = b[i].split(',');
    assert.equal(y.length, x.length);
    for (let k = 0; k < x.length; ++k) {
      if (x[k] === y[k]) continue;
      const u = Number(x[k]), v = Number(y[k]);
      // (Limits that cancel, such as kappa's near 0, move in the last digits.)
      assert.ok(Number.isFinite(u) && Math.abs(u - v) <= 1e-12 * Math.abs(u) + 1e-14,
                `row ${i} column ${a[0].split(',')[k]}: ${x[k]} / ${y[k]}`);
    }
    ++differing;
  }
  console.log(`# batch: 10,000 rows equal to the command line's; ${differing} rows differ in a last digit`);
  await page.close();
});

test('after the first visit the page works offline, and asks for nothing but its own files', async () => {
  const page = await open('#a=10&b=5&c=3&d=12');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('html[data-ready]');
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('html[data-ready]', { timeout: 20000 });
  assert.equal(await cellText(page, 'coefficients', 'pearson_chi_square'), '   6.6516');
  await page.setOfflineMode(false);
  const foreign = requests.filter((u) => !u.startsWith(origin) && !u.startsWith('data:') && !u.startsWith('blob:'));
  assert.deepEqual(foreign, []);
  await page.close();
});

test('the page opens from a folder (file://) and computes', async () => {
  const page = await browser.newPage();
  await page.goto(`file://${join(dist, 'index.html')}#a=1&b=226&c=758&d=22`);
  await page.waitForSelector('html[data-ready]', { timeout: 20000 });
  assert.equal(await page.$eval('#margin-n', (o) => o.textContent), '1007');
  await page.close();
});

for (const [width, scheme] of [[360, 'light'], [1280, 'light'], [1280, 'dark']]) {
  test(`no WCAG 2.1 AA violation at ${width} pixels (${scheme} theme), and no sideways scrolling`, async () => {
    const page = await open('#a=10&b=0&c=3&d=12', width);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.click('#show-report');
    await page.addScriptTag({ path: join(here, '..', 'node_modules', 'axe-core', 'axe.min.js') });
    const result = await page.evaluate(() => globalThis.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } }));
    assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), []);
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth),
              'the page scrolls sideways');
    await page.screenshot({ path: join(shots, `page-${width}-${scheme}.png`), fullPage: true });
    await page.close();
  });
}
