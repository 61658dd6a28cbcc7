// The tables the page is compared on with the desktop's engine: the
// project's special entries and about 2,000 generated ones of every kind
// (small with zero cells, equal, fractional, large to 1e9, beyond 1e10 and
// lopsided), from a fixed seed.

export const SPECIAL = [
  ['10', '5', '3', '12'], ['0', '5', '3', '12'], ['10', '0', '3', '12'], ['10', '5', '0', '12'],
  ['10', '5', '3', '0'], ['50', '0', '0', '50'], ['0', '0', '5', '5'], ['5', '5', '5', '5'], ['0', '0', '0', '0'],
  ['0.5', '3', '2', '4'], ['0.2', '0.4', '0.3', '0.6'], ['1', '4', '2', '8'], ['1', '226', '758', '22'],
  ['1e9', '1', '1', '1e9'], ['1e20', '1', '1', '1'], ['10', '5', '3', '1e-310'], ['1e400', '1', '1', '1'],
  ['-5', '5', '3', '12'], ['10', '', '3', '12'], ['3x', '5', '3', '12'], [' 10 ', '+5', '3.', '.5'],
  ['23', '1e308', '+4', '47'], ['5', '1000', '20', '999998975'], ['562', '51', '2', '235'],
];

// A small generator with a fixed seed (mulberry32).
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Each table with its kind, for the list of tables outside the contract.
export function generatedTables(count = 2000, seed = 20261213) {
  const random = generator(seed);
  const int = (n) => Math.floor(random() * n);
  const kinds = ['small', 'zero_cells', 'equal', 'fractional', 'large', 'beyond_1e10', 'lopsided'];
  const out = [];
  for (let i = 0; i < count; ++i) {
    const kind = kinds[i % kinds.length];
    let t;
    switch (kind) {
      case 'small': t = [0, 0, 0, 0].map(() => String(1 + int(40))); break;
      case 'zero_cells': t = [0, 0, 0, 0].map(() => String(random() < 0.4 ? 0 : int(30))); break;
      case 'equal': { const v = String(int(1000) + (random() < 0.3 ? 0.5 : 0)); t = [v, v, v, v]; break; }
      case 'fractional': t = [0, 0, 0, 0].map(() => (random() * 50).toFixed(1 + int(3))); break;
      case 'large': t = [0, 0, 0, 0].map(() => String(Math.floor(10 ** (3 + random() * 6)))); break;
      case 'beyond_1e10': t = [0, 0, 0, 0].map(() => String(Math.floor(10 ** (10 + random() * 5)))); break;
      default: t = [0, 0, 0, 0].map(() => (random() < 0.5 ? String(int(4)) : String(Math.floor(10 ** (8 + random() * 2))))); break;
    }
    out.push({ kind, counts: t });
  }
  return out;
}

export function allTables() {
  return [...SPECIAL.map((counts) => ({ kind: 'special', counts })), ...generatedTables()];
}
