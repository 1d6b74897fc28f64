// The player's settings in the page, as the window keeps them in its file:
// the keys and pad controls of each of the program's actions, the PC
// keyboard's typematic delay and rate, how the picture is shown (4:3, whole
// multiples, square pixels) and the scanline look. Kept in the browser's storage
// (localStorage); changed in the Settings panel under the canvas, while the
// game stands still (the canvas has lost the focus: the page's pause).
//
// A binding only changes which key or pad control of the page sends which
// PC key: the PC still receives PC keys. page.js asks route() for each key
// and padAction() for each pad control (takePad() first, for the panel
// waiting for one), hands the program's actions over (takeActions, from the
// browser front) and sends a typematic change to the PC (onTypematic).
'use strict';

window.ZelbrockSettings = (() => {
  const STORE = 'zelbrock-settings';
  const SCALES = ['4:3', 'integer', 'square pixels'];
  const DELAYS = [250, 500, 750, 1000];
  // The PC keyboard's 32 rates, repeats a second to a tenth (rate 0 is 30).
  const RATES = Array.from({ length: 32 }, (_, rate) => {
    const period = (8 + (rate & 7)) * (1 << ((rate >> 3) & 3)) * 4166667;
    return Math.round(1e10 / period) / 10;
  });
  const RESERVED = new Set(['F1', 'F11', 'F12', 'CapsLock', 'NumLock', 'ScrollLock', 'Tab']);

  // From the program: {index, id, label, key, defaults: [code], padDefaults: [control]},
  // and the pad controls' words by their names.
  let actions = [];
  let padLabels = new Map();
  let settings = load();
  let onTypematic = null;

  function defaults() {
    return { keys: {}, pad: {}, typematic: { rate: 11, delay: 1 }, scale: '4:3', scanlines: false };
  }
  function load() {
    const s = defaults();
    try {
      const stored = JSON.parse(localStorage.getItem(STORE) || '{}');
      for (const kind of ['keys', 'pad'])
        if (stored[kind] && typeof stored[kind] === 'object')
          for (const [id, names] of Object.entries(stored[kind]))
            if (Array.isArray(names) && names.every(n => typeof n === 'string')) s[kind][id] = names;
      const t = stored.typematic || {};
      if (Number.isInteger(t.rate) && t.rate >= 0 && t.rate < 32) s.typematic.rate = t.rate;
      if (Number.isInteger(t.delay) && t.delay >= 0 && t.delay < 4) s.typematic.delay = t.delay;
      if (SCALES.includes(stored.scale)) s.scale = stored.scale;
      if (typeof stored.scanlines === 'boolean') s.scanlines = stored.scanlines;
    } catch (e) { /* no storage, or not ours: the defaults */ }
    return s;
  }
  function save() {
    try { localStorage.setItem(STORE, JSON.stringify(settings)); } catch (e) { /* kept for the page */ }
  }

  // --- bindings --------------------------------------------------------------------

  // The keys of action `a` now: the player's, else its own places.
  const keysOf = a => settings.keys[a.id] || a.defaults;
  function actionOfKey(code) {
    return actions.find(a => keysOf(a).includes(code));
  }
  // What the key `code` sends: undefined for itself, as ever; the code of
  // the PC key it is bound to; null for a key taken from its action.
  function route(code) {
    const bound = actionOfKey(code);
    if (bound) return bound.defaults.includes(code) ? undefined : bound.defaults[0];
    if (actions.some(a => a.defaults.includes(code))) return null;
    return undefined;
  }
  // The pad controls of action `a` now, and the action a control sends.
  const padOf = a => settings.pad[a.id] || a.padDefaults;
  function actionOfPad(control) {
    return actions.find(a => padOf(a).includes(control));
  }
  // The front's number of the action the pad control `control` sends;
  // undefined for a control bound to none, which sends nothing.
  function padAction(control) {
    return actionOfPad(control)?.index;
  }
  const words = list => (list || '').trim().split(' ').filter(Boolean);
  function takeActions(text, padText = '') {
    padLabels = new Map(padText.split('\n').filter(Boolean).map(line => line.split('\t')));
    actions = text.split('\n').filter(Boolean).map((line, index) => {
      const [id, label, key, codes, pad] = line.split('\t');
      return { index, id, label, key, defaults: words(codes), padDefaults: words(pad) };
    }).filter(a => a.defaults.length);
    for (const kind of ['keys', 'pad'])
      for (const id of Object.keys(settings[kind]))
        if (!actions.some(a => a.id === id)) delete settings[kind][id];
    for (const [id, controls] of Object.entries(settings.pad))
      settings.pad[id] = controls.filter(c => padLabels.has(c));
    build();
  }

  // --- the picture -------------------------------------------------------------------

  // The whole multiples across and down for `w` x `h` device pixels: the
  // largest height whose nearest width to 4:3 (5 x 6 exactly) fits too.
  function integerScale(w, h) {
    const off = (x, y) => { const r = (6 * x) / (5 * y); return r >= 1 ? r : 1 / r; };
    for (let y = Math.floor(h / 200); y >= 1; --y) {
      const below = Math.max(1, Math.floor((5 * y) / 6)), above = below + 1;
      const x = off(above, y) < off(below, y) ? above : below;
      if (320 * x <= w) return [x, y];
    }
    return null;
  }
  // Sizes the canvas in its box for the scale chosen; 4:3 is the style
  // sheet's own. The scanlines lie over the canvas, a dark third of each row.
  function applyPicture() {
    const canvas = document.getElementById('screen');
    const box = canvas && canvas.parentElement;
    if (!box) return;
    box.dataset.scale = settings.scale;
    canvas.style.width = canvas.style.height = box.style.width = box.style.height = '';
    // The room for the picture: the screen in fullscreen, else the stage,
    // which the box then fills to centre the canvas in it.
    const fullscreen = box.matches(':fullscreen');
    const area = fullscreen ? { width: window.innerWidth, height: window.innerHeight }
                            : box.parentElement.getBoundingClientRect();
    let size = null;
    if (settings.scale === 'integer') {
      const ratio = window.devicePixelRatio || 1;
      const s = integerScale(area.width * ratio, area.height * ratio);
      if (s) size = [(320 * s[0]) / ratio, (200 * s[1]) / ratio];
    } else if (settings.scale === 'square pixels') {
      const w = Math.min(area.width, (area.height * 16) / 10);
      size = [w, (w * 10) / 16];
    }
    if (size) {
      if (!fullscreen) {
        box.style.width = `${area.width}px`;
        box.style.height = `${area.height}px`;
      }
      canvas.style.width = `${size[0]}px`;
      canvas.style.height = `${size[1]}px`;
    }
    const lines = document.getElementById('scanlines');
    lines.hidden = !settings.scanlines;
    if (settings.scanlines) {
      const r = canvas.getBoundingClientRect(), b = box.getBoundingClientRect();
      Object.assign(lines.style, {
        left: `${r.left - b.left}px`, top: `${r.top - b.top}px`,
        width: `${r.width}px`, height: `${r.height}px`,
        backgroundSize: `100% ${r.height / 200}px`,
      });
    }
  }

  // --- the panel -----------------------------------------------------------------------

  let panel = null, capturing = null, capturingPad = null;
  function element(tag, { dataset, ...props } = {}, ...children) {
    const e = Object.assign(document.createElement(tag), props);
    if (dataset) Object.assign(e.dataset, dataset);
    e.append(...children);
    return e;
  }
  function choice(label, values, current, names, changed) {
    const select = element('select', { onchange: () => changed(select.selectedIndex) },
      ...values.map((v, i) => element('option', { textContent: names(v), selected: i === current })));
    return element('label', {}, `${label} `, select);
  }
  function message(text) { panel.querySelector('#settings-said').textContent = text; }
  function build() {
    panel = document.getElementById('settings-panel');
    if (!panel) return;
    panel.replaceChildren(
      element('p', {},
        choice('Picture', SCALES, SCALES.indexOf(settings.scale), v => v, i => {
          settings.scale = SCALES[i]; changed();
        }), ' ',
        element('label', {}, element('input', {
          type: 'checkbox', id: 'settings-scanlines', checked: settings.scanlines,
          onchange: e => { settings.scanlines = e.target.checked; changed(); },
        }), ' Scanlines'), ' ',
        choice('Key repeat after', DELAYS, settings.typematic.delay, v => `${v} ms`, i => {
          settings.typematic.delay = i; changed(true);
        }), ' ',
        choice('at', RATES, settings.typematic.rate, v => `${v.toFixed(1)} a second`, i => {
          settings.typematic.rate = i; changed(true);
        })),
      element('table', {}, ...actions.map(a => element('tr', { dataset: { action: a.id } },
        element('td', { textContent: a.label }),
        element('td', { textContent: a.key }),
        element('td', { className: 'settings-keys', textContent: keysOf(a).join(', ') || '(none)' }),
        element('td', { className: 'settings-pad',
                        textContent: padOf(a).map(c => padLabels.get(c)).join(', ') || '(none)' }),
        element('td', {},
          element('button', { type: 'button', textContent: 'Add key', onclick: () => capture(a) }), ' ',
          element('button', { type: 'button', textContent: 'Add pad control', onclick: () => capturePad(a) }), ' ',
          element('button', { type: 'button', textContent: 'Clear', onclick: () => {
            settings.keys[a.id] = [];
            settings.pad[a.id] = [];
            changed();
            message(`${a.label}: no key or pad control now.`);
          } }))))),
      element('p', {},
        element('button', { type: 'button', textContent: 'Back to defaults', onclick: () => {
          settings = defaults(); changed(true); message('Everything is back to its defaults.');
        } }), ' ',
        element('span', { id: 'settings-said', role: 'status' })));
  }
  function changed(typematic = false) {
    save();
    build();
    applyPicture();
    if (typematic && onTypematic) onTypematic(settings.typematic.rate, settings.typematic.delay);
  }
  // The next key pressed is bound to `action`; one bound elsewhere is said
  // and refused, Esc gives up.
  function capture(action) {
    capturing = action;
    capturingPad = null;
    message(`Press a key for ${action.label} (${action.key}); Esc gives up.`);
  }
  // The next pad control pressed is bound to `action`, as a key is; Esc
  // gives up. A pad the browser has not shown the page yet is shown at its
  // first press, which is taken then.
  function capturePad(action) {
    capturingPad = action;
    capturing = null;
    message(`Press a pad's button, trigger or stick direction for ${action.label} (${action.key}); Esc gives up.`);
  }
  // Whether the pressed pad control `control` was the panel's to bind.
  function takePad(control) {
    if (!capturingPad) return false;
    const a = capturingPad, label = padLabels.get(control) || control;
    capturingPad = null;
    const other = actionOfPad(control);
    if (other && other !== a) message(`${label} is bound to ${other.label} (${other.key}) already: not bound twice.`);
    else if (other) message(`${label} sends ${a.key} already.`);
    else {
      settings.pad[a.id] = [...padOf(a), control];
      changed();
      message(`${label} now sends ${a.key}: ${a.label}.`);
    }
    return true;
  }
  function onKey(e) {
    if (capturingPad && e.code === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      capturingPad = null;
      return message('Nothing bound.');
    }
    if (!capturing) return;
    e.preventDefault();
    e.stopPropagation();
    const a = capturing;
    capturing = null;
    if (e.code === 'Escape') return message('Nothing bound.');
    const other = actionOfKey(e.code);
    if (RESERVED.has(e.code) || !e.code) return message(`${e.code} cannot be bound.`);
    if (other && other !== a) return message(`${e.code} is bound to ${other.label} (${other.key}) already: not bound twice.`);
    if (other) return message(`${e.code} sends ${a.key} already.`);
    settings.keys[a.id] = [...keysOf(a), e.code];
    changed();
    message(`${e.code} now sends ${a.key}: ${a.label}.`);
  }

  function open(show) {
    panel = document.getElementById('settings-panel');
    panel.hidden = !show;
    document.getElementById('settings-button').setAttribute('aria-expanded', String(show));
    capturing = capturingPad = null;
    if (show) panel.querySelector('select')?.focus();
    applyPicture();
  }

  function start() {
    document.getElementById('settings-button').addEventListener('click', () =>
      open(document.getElementById('settings-panel').hidden));
    document.getElementById('settings-panel').addEventListener('keydown', onKey, true);
    window.addEventListener('resize', applyPicture);
    document.addEventListener('fullscreenchange', applyPicture);
    build();
    applyPicture();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();

  return {
    route,
    padAction,
    takePad,
    takeActions,
    typematic: () => ({ ...settings.typematic }),
    onTypematic(callback) { onTypematic = callback; },
    integerScale,
  };
})();
