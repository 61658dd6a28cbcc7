// A Web Worker of the page's batch: the engine computes its share of the
// rows of the CSV text (the command line's CSV, without the header).
importScripts('quorvane.js');

let engine = null;
let setup = null;
const ready = QuorvaneModule().then((m) => { engine = m; });

onmessage = async (e) => {
  await ready;
  if (e.data.setup) {
    setup = e.data.setup;
    engine.ccall('quorvane_set_prevalence', null, ['number'], [setup.prevalence]);
    // The text stays in the module's memory for every share.
    const bytes = engine.lengthBytesUTF8(setup.text) + 1;
    setup.pointer = engine._malloc(bytes);
    engine.stringToUTF8(setup.text, setup.pointer, bytes);
    postMessage({ ready: true });
    return;
  }
  const { i, first, count } = e.data;
  const out = engine.ccall('quorvane_batch', 'string',
                           ['number', 'number', 'number', 'number', 'string', 'number', 'number', 'number'],
                           [setup.pointer, setup.levelTenths, setup.method, setup.exactOr, setup.columns, 0, first, count]);
  postMessage({ i, csv: out.slice(out.indexOf('\n') + 1) });
};
