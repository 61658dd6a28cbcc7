// The page's engine (WebAssembly) against the desktop's (the native command
// line): every text, word and colour the window would show, for the same
// tables at two levels with both proportion methods. Returns the tables
// whose shown texts differ, each with the first field that differs.

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { allTables } from './tables.mjs';

// What the window shows of a result: texts, words, colours, methods; not
// the data values (numbers to double precision), which the texts round.
export function shown(j) {
  const statistics = {};
  for (const [key, s] of Object.entries(j.statistics)) {
    statistics[key] = [s.text, s.colour, s.word, s.p_text ?? null, s.p_colour ?? null];
  }
  const intervals = {};
  for (const [key, row] of Object.entries(j.intervals ?? {})) {
    intervals[key] = [row.texts.estimate, row.texts.lower, row.texts.upper, row.method,
                      row.colours.estimate, row.colours.lower, row.colours.upper];
  }
  return { outcome: j.outcome, message: j.message, stage: j.stage, margins: j.margins, expected: j.expected,
           warnings: j.warnings, ratio_half_added: j.ratio_half_added, statistics, intervals };
}

function firstDifference(a, b, path = '') {
  if (typeof a !== 'object' || a === null || typeof b !== 'object' || b === null) {
    return JSON.stringify(a) === JSON.stringify(b) ? null : `${path}: ${JSON.stringify(a)} / ${JSON.stringify(b)}`;
  }
  for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
    const d = firstDifference(a[key], b[key], path ? `${path}.${key}` : key);
    if (d) return d;
  }
  return null;
}

export const SETTINGS = [
  { level: 950, method: 0 }, { level: 950, method: 1 }, { level: 990, method: 0 }, { level: 990, method: 1 },
];

// `compute(a, b, c, d, levelTenths, clopperPearson)` gives the page's JSON text.
export function compare(compute, cli) {
  const tables = allTables();
  const csvField = (s) => (/[",\n\r]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s);
  const input = 'A,B,C,D\n' + tables.map((t) => t.counts.map(csvField).join(',')).join('\n') + '\n';
  const differing = [];
  let compared = 0;
  for (const { level, method } of SETTINGS) {
    const native = execFileSync(cli, ['--batch', '-', '--json', '--exact-or', '--quiet', '--level', String(level / 10),
                                      '--proportion-method', method ? 'clopper-pearson' : 'wilson'],
                                { input, maxBuffer: 1 << 30, stdio: ['pipe', 'pipe', 'ignore'] })
      .toString().trimEnd().split('\n').map((line) => JSON.parse(line));
    tables.forEach((t, i) => {
      const page = JSON.parse(compute(...t.counts, level, method));
      const d = firstDifference(shown(native[i]), shown(page));
      ++compared;
      if (d) differing.push({ kind: t.kind, counts: t.counts, level, method, difference: d });
    });
  }
  return { compared, differing };
}

// "kind<TAB>A B C D<TAB>level<TAB>method": one table outside the contract.
export const keyOf = (d) => `${d.kind}\t${d.counts.join(' ')}\t${d.level / 10}\t${d.method ? 'clopper-pearson' : 'wilson'}`;

// The tables listed as outside the contract.
export function contract() {
  return new Set(readFileSync(new URL('outside-contract.txt', import.meta.url), 'utf8').split('\n')
    .filter((l) => l && !l.startsWith('#')));
}
