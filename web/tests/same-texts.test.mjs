// The page's engine in node (no browser, for speed) against the desktop's:
// every text, word and colour the window shows, for the reference tables
// and about 2,000 generated ones at two levels with both proportion
// methods. A table may differ only if it is listed in outside-contract.txt;
// the list may shrink, never grow.
//   QUORVANE_CLI=build/quorvane-cli node --test web/tests/same-texts.test.mjs

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { compare, contract, keyOf } from './compare.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(import.meta.url);

test('the page shows what the desktop shows, outside the stated contract', async () => {
  const engine = await require(`${here}../dist/quorvane.js`)();
  const compute = (a, b, c, d, level, method) => engine.ccall(
    'quorvane_compute', 'string', ['string', 'string', 'string', 'string', 'number', 'number'], [a, b, c, d, level, method]);
  const { compared, differing } = compare(compute, process.env.QUORVANE_CLI);
  assert.ok(compared > 8000, `${compared} compared`);
  const allowed = contract();
  const unexpected = differing.filter((d) => !allowed.has(keyOf(d)));
  assert.deepEqual(unexpected.map((d) => `${keyOf(d)}: ${d.difference}`), []);
  // Every ordinary table (small, zero cells, equal, fractional, large to 1e9) matches.
  assert.deepEqual(differing.filter((d) => !['lopsided', 'beyond_1e10', 'special'].includes(d.kind)), []);
  console.log(`${compared} results compared; ${differing.length} outside the contract, as listed (${allowed.size} listed)`);
});
