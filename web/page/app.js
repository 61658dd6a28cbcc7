// The page: Quorvane's engine (WebAssembly, quorvane.js) behind the main
// window's controls. Every text, word and colour comes from the engine's
// JSON, the same the command line writes; the grids are drawn from the
// engine's row tables. Nothing is sent anywhere. (A classic script, not a
// module, so that the page also opens from a folder: file://.)

(async () => {

const $ = (id) => document.getElementById(id);
const CELLS = ['a', 'b', 'c', 'd'];
const ZERO_CAPTIONS = [' !! WARNING !! Cell A = 0 ', ' !! WARNING !!  Cell B = 0 ', ' !! WARNING !!  Cell C = 0 ',
                       ' !! WARNING !!  Cell D = 0 '];
const LEVEL_HINT = 'A per cent from 50 to 99.9 with at most one decimal; Enter applies it.';
const PREVALENCE_HINT = 'A per cent from 0.01 to 99.99 with at most two decimals, or study for the table\'s own; Enter applies it.';
const STORE = { level: 'quorvane.level', method: 'quorvane.method', prevalence: 'quorvane.prevalence' };

performance.mark('quorvane-script');
const engine = await globalThis.QuorvaneModule();
performance.mark('quorvane-engine');
const call = (name, types, args) => engine.ccall(name, 'string', types, args);
const parseLevel = (text) => engine.ccall('quorvane_parse_level', 'number', ['string'], [text]);
const parsePrevalence = (text) => engine.ccall('quorvane_parse_prevalence', 'number', ['string'], [text]);
const usePrevalence = (hundredths) => engine.ccall('quorvane_set_prevalence', null, ['number'], [hundredths]);
const rows = JSON.parse(call('quorvane_rows', [], []));

const state = { levelTenths: 950, method: 'wilson', prevalence: 0, result: null, counts: null, reportDate: null };

// ---------------------------------------------------------------------------
// Grids from the row tables

function buildGrid(table, grid) {
  const body = table.tBodies[0];
  for (const row of rows.grids.filter((r) => r.grid === grid)) {
    const tr = body.insertRow();
    if (!row.key) {
      tr.className = 'separator';
      tr.setAttribute('aria-hidden', 'true');
      tr.insertCell().colSpan = grid === 'coefficients' ? 3 : 2;
      continue;
    }
    if (row.highlighted) tr.className = 'highlighted';
    tr.dataset.key = row.key;
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = row.label.trim();
    tr.append(th);
    tr.insertCell().className = 'value';
    if (grid === 'coefficients') tr.insertCell().className = 'p';
  }
}

function buildIntervals() {
  const body = $('intervals').tBodies[0];
  let group = rows.intervals[0].group;
  for (const row of rows.intervals) {
    if (row.group !== group) {
      const gap = body.insertRow();
      gap.className = 'separator';
      gap.setAttribute('aria-hidden', 'true');
      gap.insertCell().colSpan = 5;
      group = row.group;
    }
    const tr = body.insertRow();
    tr.dataset.key = row.key;
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = row.label.trim();
    tr.append(th);
    for (const part of ['estimate', 'lower', 'upper']) tr.insertCell().className = part;
    tr.insertCell().className = 'method';
  }
}

function setCell(cell, text, colour) {
  cell.textContent = text ?? '';
  cell.classList.remove('c-red', 'c-blue');
  if (colour === '#0000ff') cell.classList.add('c-blue');
  else if (colour && colour !== '#000000') cell.classList.add('c-red');
}

// ---------------------------------------------------------------------------
// Settings: the URL fragment, then what was chosen last time, then 95 %.

function readSettings() {
  const fragment = new URLSearchParams(location.hash.slice(1));
  const typed = fragment.get('level') ?? localStorage.getItem(STORE.level);
  const level = typed === null ? -1 : parseLevel(typed);
  state.levelTenths = level > 0 ? level : 950;
  const method = fragment.get('method') ?? localStorage.getItem(STORE.method);
  state.method = method === 'clopper-pearson' ? 'clopper-pearson' : 'wilson';
  $('level').value = levelText(state.levelTenths);
  $('method').value = state.method;
  const prevalence = parsePrevalence(fragment.get('prevalence') ?? localStorage.getItem(STORE.prevalence) ?? 'study');
  state.prevalence = prevalence > 0 ? prevalence : 0;
  usePrevalence(state.prevalence);
  $('prevalence').value = prevalenceText(state.prevalence);
  const counts = CELLS.map((c) => fragment.get(c));
  if (counts.every((c) => c !== null)) CELLS.forEach((c, i) => { $(`count-${c}`).value = counts[i]; });
  return counts.every((c) => c !== null);
}

function levelText(tenths) { return tenths % 10 === 0 ? String(tenths / 10) : (tenths / 10).toFixed(1); }
// "study", "10", "0.05" from hundredths of a per cent.
function prevalenceText(hundredths) {
  return hundredths === 0 ? 'study' : String(Number((hundredths / 100).toFixed(2)));
}

function writeFragment() {
  const p = new URLSearchParams();
  CELLS.forEach((c) => p.set(c, $(`count-${c}`).value));
  p.set('level', levelText(state.levelTenths));
  if (state.method !== 'wilson') p.set('method', state.method);
  if (state.prevalence !== 0) p.set('prevalence', prevalenceText(state.prevalence));
  history.replaceState(null, '', `#${p.toString()}`);
}

// ---------------------------------------------------------------------------
// Compute

function compute() {
  const counts = CELLS.map((c) => $(`count-${c}`).value);
  const json = call('quorvane_compute', ['string', 'string', 'string', 'string', 'number', 'number'],
                    [...counts, state.levelTenths, state.method === 'clopper-pearson' ? 1 : 0]);
  const r = JSON.parse(json);
  showResult(r, counts);
  writeFragment();
  return r;
}

function showResult(r, counts) {
  const message = $('message');
  // Margins as read (even for a refused negative count), as the window shows them.
  const margins = { 'margin-ac': 'A+C', 'margin-bd': 'B+D', 'margin-ab': 'A+B', 'margin-cd': 'C+D', 'margin-n': 'N' };
  for (const [id, key] of Object.entries(margins)) $(id).textContent = r.margins[key] || '\u00a0';
  if (r.outcome === 'refused') {
    message.textContent = `Warning: ${r.message}`;
    message.hidden = false;
    const cell = /cell ([ABCD])/i.exec(r.message);
    if (cell) $(`count-${cell[1].toLowerCase()}`).focus();
    announce(r.message);
    return;
  }
  message.hidden = r.outcome !== 'error';
  if (r.outcome === 'error') message.textContent = `${r.message}.`;
  state.result = r;
  state.counts = counts;
  state.reportDate = new Date();

  CELLS.forEach((c, i) => { $(`expected-${c}`).textContent = r.expected['ABCD'[i]]; });
  const zero = r.warnings.zero_cells ?? [];
  $('zero-warning').hidden = zero.length === 0;
  if (zero.length) $('zero-warning').textContent = ZERO_CAPTIONS['ABCD'.indexOf(zero[zero.length - 1])].trim();
  $('expected-warning').hidden = r.warnings.expected_below_3 !== true || r.stage === 'expected_low_check' ||
    ['entry_check', 'parse', 'negative_check', 'expected_frequencies', 'chi_square', 'classification_rates',
     'coefficients'].includes(r.stage);

  for (const tr of document.querySelectorAll('#coefficients tr[data-key], #decisions tr[data-key]')) {
    const s = r.statistics[tr.dataset.key];
    setCell(tr.cells[1], s.text, s.colour);
    if (tr.cells[2]) setCell(tr.cells[2], s.p_text ?? '', s.p_colour);
  }
  showIntervals(r);
  $('show-report').disabled = !['tail_probabilities', 'odds_and_yule_q', 'detection_index', 'done'].includes(r.stage);
  if (!$('report').hidden) renderReport();
  const phi = r.statistics.phi.text.trim();
  announce(r.outcome === 'error' ? `${r.message}.` :
    `Computed ${counts.join(', ')}: N ${r.margins.N}, Pearson chi-square ${r.statistics.pearson_chi_square.text.trim()}` +
    ` (p ${r.statistics.pearson_chi_square.p_text}), phi ${phi}, kappa ${r.statistics.kappa.text.trim()}.`);
}

function showIntervals(r) {
  const level = `${levelText(state.levelTenths)}%`;
  $('intervals-caption').textContent = `Interval Estimates and Exact Tests (${level} confidence)`;
  $('lower-head').textContent = `Lower ${level}`;
  $('upper-head').textContent = `Upper ${level}`;
  const stopped = $('stopped-note');
  stopped.textContent = r.stopped_note;
  stopped.hidden = !r.stopped_note;
  for (const tr of document.querySelectorAll('#intervals tr[data-key]')) {
    const row = r.intervals?.[tr.dataset.key];
    for (const [i, part] of ['estimate', 'lower', 'upper'].entries()) {
      setCell(tr.cells[i + 1], row ? row.texts[part] : '', row ? row.colours[part] : null);
    }
    tr.cells[4].textContent = row ? row.method : '';
  }
  $('prevalence-line').textContent = r.prevalence_line;
  drawPlot(r);
}

// ---------------------------------------------------------------------------
// Forest plot (the axis rules and tick labels from the engine)

function drawPlot(r) {
  const width = 720, left = 250, right = width - 30, rowHeight = 20, charWidth = 7.5;
  const plot = JSON.parse(call('quorvane_plot', ['number', 'number', 'number'], [left, right, charWidth]));
  const svg = [];
  const esc = (s) => String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const level = `${levelText(state.levelTenths)}%`;
  const method = state.method === 'wilson' ? 'Wilson score' : 'Clopper-Pearson exact';
  const panels = [
    ['proportion', `Proportions (${level} ${method} intervals)`, (v) => left + v * (right - left)],
    ['ratio', `Ratios (${level} intervals, logarithmic axis; dashed line at 1)`,
      (v) => left + (Math.log10(v) - plot.low) / (plot.high - plot.low) * (right - left)],
    ['difference', `Risk difference (${level} interval; dashed line at 0)`, (v) => left + (v + 1) / 2 * (right - left)],
  ];
  const described = [];
  const leftOut = [];
  let y = 4;
  for (const [axis, title, x] of panels) {
    const panelRows = rows.intervals.filter((row) => row.axis === axis);
    svg.push(`<text x="10" y="${y + 14}" font-weight="bold">${esc(title)}</text>`);
    const top = y + rowHeight + 4, bottom = top + panelRows.length * rowHeight;
    if (axis !== 'proportion') {
      const none = x(axis === 'ratio' ? 1 : 0);
      svg.push(`<line x1="${none}" y1="${top}" x2="${none}" y2="${bottom}" stroke="#606060" stroke-dasharray="4 3"/>`);
    }
    let rowTop = top;
    for (const row of panelRows) {
      const v = r.intervals?.[row.key];
      const mid = rowTop + rowHeight / 2;
      svg.push(`<text x="${left - 10}" y="${mid + 4}" text-anchor="end">${esc(row.label.trim())}</text>`);
      if (v && plot.plottable[row.key]) {
        const [e, lo, hi] = [x(v.estimate), x(v.lower), x(v.upper)];
        svg.push(`<line x1="${lo}" y1="${mid}" x2="${hi}" y2="${mid}" stroke="#000080" stroke-width="2"/>`,
                 `<line x1="${lo}" y1="${mid - 4}" x2="${lo}" y2="${mid + 4}" stroke="#000080" stroke-width="2"/>`,
                 `<line x1="${hi}" y1="${mid - 4}" x2="${hi}" y2="${mid + 4}" stroke="#000080" stroke-width="2"/>`,
                 `<rect x="${e - 4}" y="${mid - 4}" width="8" height="8" fill="#000080"/>`);
        described.push(`${row.label.trim()} ${v.texts.estimate.trim()} [${v.texts.lower.trim()}, ${v.texts.upper.trim()}]`);
      } else if (v) {
        svg.push(`<text x="${left}" y="${mid + 4}" fill="#555">${esc(v.texts.estimate.trim())}: not shown</text>`);
        leftOut.push(`${row.label.trim()} (${plot.not_plotted[row.key]})`);
      }
      rowTop += rowHeight;
    }
    svg.push(`<line x1="${left}" y1="${bottom}" x2="${right}" y2="${bottom}" stroke="#606060"/>`);
    const ticks = axis === 'ratio' ? plot.labels.map((l) => [10 ** l.decade, l.text])
      : axis === 'difference' ? [-1, -0.5, 0, 0.5, 1].map((v) => [v, String(v)])
        : [0, 0.2, 0.4, 0.6, 0.8, 1].map((v) => [v, String(v)]);
    for (const [value, text] of ticks) {
      const tx = x(value);
      svg.push(`<line x1="${tx}" y1="${bottom}" x2="${tx}" y2="${bottom + 4}" stroke="#606060"/>`,
               `<text x="${tx}" y="${bottom + 17}" text-anchor="middle" class="tick">${esc(text)}</text>`);
    }
    y = bottom + 30;
  }
  const height = y;
  $('plot').innerHTML =
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}" role="img" aria-labelledby="plot-caption"` +
    ` font-family="Calibri, Carlito, 'Liberation Sans', Arial, sans-serif" font-size="13">` +
    `<rect width="${width}" height="${height}" fill="#fff"/>${svg.join('')}</svg>`;
  $('plot-caption').textContent = `Forest plot of ${state.counts.join(', ')}: ${described.join('; ')}.` +
    (leftOut.length ? ` Left out: ${leftOut.join(', ')}.` : '');
}

// ---------------------------------------------------------------------------
// The report: a dated summary to print or copy

function renderReport() {
  const r = state.result;
  if (!r) return;
  const esc = (s) => String(s ?? '').replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const date = state.reportDate.toLocaleDateString('en-GB', { day: 'numeric', month: 'long', year: 'numeric' });
  const level = `${levelText(state.levelTenths)}%`;
  const parts = [];
  parts.push(`<h2 id="report-heading">Quorvane — Dichotomous Relationships and Decision Table Statistics</h2>`,
             `<p>Report of ${esc(date)}</p>`,
             `<table><caption>Counts and margins</caption><tr><th></th><th>Actual yes</th><th>Actual no</th><th>Total</th></tr>`,
             `<tr><th>Predicted yes</th><td class="n">${esc(state.counts[0])}</td><td class="n">${esc(state.counts[1])}</td><td class="n">${esc(r.margins['A+B'])}</td></tr>`,
             `<tr><th>Predicted no</th><td class="n">${esc(state.counts[2])}</td><td class="n">${esc(state.counts[3])}</td><td class="n">${esc(r.margins['C+D'])}</td></tr>`,
             `<tr><th>Total</th><td class="n">${esc(r.margins['A+C'])}</td><td class="n">${esc(r.margins['B+D'])}</td><td class="n">${esc(r.margins.N)}</td></tr></table>`,
             `<table><caption>Expected frequencies</caption><tr>${['A', 'B', 'C', 'D'].map((c) => `<th>${c}</th><td class="n">${esc(r.expected[c])}</td>`).join('')}</tr></table>`);
  const grid = (name, caption, withP) => {
    const body = rows.grids.filter((g) => g.grid === name && g.key).map((g) => {
      const s = r.statistics[g.key];
      return `<tr><th>${esc(g.label.trim())}</th><td class="n">${esc(s.text)}</td>${withP ? `<td class="n">${esc(s.p_text ?? '')}</td>` : ''}</tr>`;
    });
    return `<table><caption>${caption}</caption><tr><th>Statistic</th><th>Value</th>${withP ? '<th>Probability</th>' : ''}</tr>${body.join('')}</table>`;
  };
  parts.push(grid('coefficients', 'Coefficients', true), grid('decisions', 'Decision statistics', false));
  if (r.intervals) {
    const body = rows.intervals.filter((row) => r.intervals[row.key]).map((row) => {
      const v = r.intervals[row.key];
      return `<tr><th>${esc(row.label.trim())}</th><td class="n">${esc(v.texts.estimate)}</td><td class="n">${esc(v.texts.lower)}</td>` +
        `<td class="n">${esc(v.texts.upper)}</td><td class="method">${esc(v.method)}</td></tr>`;
    });
    parts.push(`<table><caption>Interval Estimates and Exact Tests (${level} confidence)</caption>` +
               `<tr><th>Statistic</th><th>Estimate</th><th>Lower ${level}</th><th>Upper ${level}</th><th>Method</th></tr>${body.join('')}</table>`);
    if (r.prevalence_line) parts.push(`<p>${esc(r.prevalence_line)}</p>`);
  }
  $('report-body').innerHTML = parts.join('');
}

function reportText() {
  const lines = [];
  for (const table of $('report-body').querySelectorAll('h2, p, table')) {
    if (table.tagName !== 'TABLE') { lines.push(table.textContent, ''); continue; }
    const cap = table.querySelector('caption');
    if (cap) lines.push(cap.textContent);
    for (const tr of table.querySelectorAll('tr')) lines.push([...tr.cells].map((c) => c.textContent.trim()).join('\t'));
    lines.push('');
  }
  return lines.join('\n');
}

async function copy(kind) {
  const text = reportText();
  const html = $('report-body').innerHTML;
  try {
    if (kind === 'html' && globalThis.ClipboardItem) {
      await navigator.clipboard.write([new ClipboardItem({ 'text/html': new Blob([html], { type: 'text/html' }),
                                                           'text/plain': new Blob([text], { type: 'text/plain' }) })]);
    } else {
      await navigator.clipboard.writeText(text);
    }
    announce(kind === 'html' ? 'The report was copied as HTML.' : 'The report was copied as text.');
  } catch {
    announce('The browser did not allow copying; select the report and copy it.');
  }
}

// ---------------------------------------------------------------------------
// Many tables: Web Workers, one per core, each computing its share of rows

let batch = null;
async function startBatch() {
  const file = $('batch-file').files[0] ?? state.droppedFile;
  if (!file) return;
  const text = await file.text();
  const columns = $('batch-columns').value.trim();
  const exactOr = $('batch-exact-or').checked ? 1 : 0;
  const method = state.method === 'clopper-pearson' ? 1 : 0;
  const head = call('quorvane_batch', ['string', 'number', 'number', 'number', 'string', 'number', 'number', 'number'],
                    [text, state.levelTenths, method, exactOr, columns, 1, 0, 0]);
  const [status, rest] = head.split('\n', 1)[0].split('\t');
  if (status !== 'ok') {
    $('batch-status').textContent = rest;
    return;
  }
  const total = Number(rest);
  const header = head.slice(head.indexOf('\n') + 1);
  const workers = Math.max(1, Math.min(navigator.hardwareConcurrency || 2, 8));
  const chunk = Math.max(500, Math.ceil(total / (workers * 8)));
  const chunks = [];
  for (let first = 0; first < total; first += chunk) chunks.push({ first, count: Math.min(chunk, total - first) });
  const results = new Array(chunks.length);
  let done = 0, next = 0;
  $('batch-download').hidden = true;
  $('batch-cancel').disabled = false;
  $('batch-start').disabled = true;
  const progress = $('batch-progress');
  progress.max = Math.max(1, total);
  progress.value = 0;
  const started = performance.now();
  batch = { pool: [], cancelled: false };
  await new Promise((resolve) => {
    const finish = () => {
      for (const w of batch.pool) w.terminate();
      resolve();
    };
    if (chunks.length === 0) { finish(); return; }
    const give = (worker) => {
      if (batch.cancelled) return;
      if (next >= chunks.length) return;
      const i = next++;
      worker.postMessage({ i, ...chunks[i] });
    };
    const inPage = () => {
      // A page opened from a folder gets no workers: the chunks in turn here.
      const step = () => {
        if (batch.cancelled || next >= chunks.length) { finish(); return; }
        const i = next++;
        const out = call('quorvane_batch', ['string', 'number', 'number', 'number', 'string', 'number', 'number', 'number'],
                         [text, state.levelTenths, method, exactOr, columns, 0, chunks[i].first, chunks[i].count]);
        results[i] = out.slice(out.indexOf('\n') + 1);
        done += chunks[i].count;
        progress.value = done;
        $('batch-status').textContent = `${done} of ${total} rows`;
        setTimeout(step, 0);
      };
      step();
    };
    if (location.protocol === 'file:') { batch.finish = finish; inPage(); return; }
    for (let w = 0; w < Math.min(workers, chunks.length); ++w) {
      const worker = new Worker('worker.js');
      batch.pool.push(worker);
      worker.onmessage = (e) => {
        if (e.data.ready) { give(worker); return; }
        results[e.data.i] = e.data.csv;
        done += chunks[e.data.i].count;
        progress.value = done;
        $('batch-status').textContent = `${done} of ${total} rows`;
        if (done >= total) finish(); else give(worker);
      };
      worker.postMessage({ setup: { text, levelTenths: state.levelTenths, method, prevalence: state.prevalence, exactOr, columns } });
    }
    batch.finish = finish;
  });
  $('batch-cancel').disabled = true;
  $('batch-start').disabled = false;
  if (batch.cancelled) { $('batch-status').textContent = `Cancelled after ${done} of ${total} rows.`; return; }
  const csv = header + results.join('');
  const blob = new Blob([csv], { type: 'text/csv' });
  const link = $('batch-download');
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(blob);
  link.hidden = false;
  const seconds = (performance.now() - started) / 1000;
  $('batch-status').textContent = `${total} rows computed in ${seconds.toFixed(1)} s.`;
  state.lastBatch = csv;
}

// ---------------------------------------------------------------------------

function announce(text) {
  const live = $('live');
  live.textContent = '';
  setTimeout(() => { live.textContent = text; }, 30);
}

function applyLevel() {
  const tenths = parseLevel($('level').value);
  if (tenths < 0) {
    $('level-hint').textContent = `${$('level').value.trim() || 'An empty box'} is no level: ${LEVEL_HINT.toLowerCase()}`;
    $('level').setAttribute('aria-invalid', 'true');
    $('level').value = levelText(state.levelTenths);
    return;
  }
  $('level').removeAttribute('aria-invalid');
  $('level-hint').textContent = LEVEL_HINT;
  state.levelTenths = tenths;
  $('level').value = levelText(state.levelTenths);
  localStorage.setItem(STORE.level, levelText(state.levelTenths));
  if (state.result) compute();
}

function applyPrevalence() {
  const hundredths = parsePrevalence($('prevalence').value);
  if (hundredths < 0) {
    $('prevalence-hint').textContent = `${$('prevalence').value.trim() || 'An empty box'} is no prevalence: ${PREVALENCE_HINT.charAt(0).toLowerCase()}${PREVALENCE_HINT.slice(1)}`;
    $('prevalence').setAttribute('aria-invalid', 'true');
    $('prevalence').value = prevalenceText(state.prevalence);
    return;
  }
  $('prevalence').removeAttribute('aria-invalid');
  $('prevalence-hint').textContent = PREVALENCE_HINT;
  state.prevalence = hundredths;
  usePrevalence(hundredths);
  $('prevalence').value = prevalenceText(hundredths);
  localStorage.setItem(STORE.prevalence, prevalenceText(hundredths));
  if (state.result) compute();
}

buildGrid($('coefficients'), 'coefficients');
buildGrid($('decisions'), 'decisions');
buildIntervals();
const fromFragment = readSettings();
$('counts-form').addEventListener('submit', (e) => { e.preventDefault(); compute(); });
$('level').addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); applyLevel(); } });
$('level').addEventListener('change', applyLevel);
$('prevalence').addEventListener('keydown', (e) => { if (e.key === 'Enter') { e.preventDefault(); applyPrevalence(); } });
$('prevalence').addEventListener('change', applyPrevalence);
$('method').addEventListener('change', () => {
  state.method = $('method').value;
  localStorage.setItem(STORE.method, state.method);
  if (state.result) compute();
});
$('show-report').addEventListener('click', () => {
  $('report').hidden = false;
  renderReport();
  $('report-print').focus();
});
$('report-print').addEventListener('click', () => window.print());
$('report-copy-text').addEventListener('click', () => copy('text'));
$('report-copy-html').addEventListener('click', () => copy('html'));
$('batch-file').addEventListener('change', () => { $('batch-start').disabled = !$('batch-file').files.length; });
const drop = $('drop');
drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (e) => {
  e.preventDefault();
  drop.classList.remove('over');
  state.droppedFile = e.dataTransfer.files[0];
  $('batch-start').disabled = !state.droppedFile;
  $('batch-status').textContent = state.droppedFile ? `${state.droppedFile.name} is ready.` : '';
});
$('batch-start').addEventListener('click', startBatch);
$('batch-cancel').addEventListener('click', () => { if (batch) { batch.cancelled = true; batch.finish?.(); } });
window.addEventListener('hashchange', () => { if (readSettings()) compute(); });
if (!fromFragment) CELLS.forEach((c, i) => { if (!$(`count-${c}`).value) $(`count-${c}`).value = ['10', '5', '3', '12'][i]; });
compute();
$('count-a').focus();
if ('serviceWorker' in navigator && location.protocol.startsWith('http')) navigator.serviceWorker.register('sw.js');
// For the tests and the curious: the last result and the batch's CSV.
globalThis.quorvane = { state, compute };
globalThis.quorvaneEngine = engine;
document.documentElement.dataset.ready = 'true';
// (When the first result was on the page, from the navigation's start: for the benchmark.)
document.documentElement.dataset.readyMs = performance.now().toFixed(1);
})();
