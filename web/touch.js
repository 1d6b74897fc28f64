// The page on a phone or a tablet: a row of touch controls that hold the PC
// keys a game pad's do (the front maps them, with the program's own keys for
// A, B and X), and a text field for a player without a keyboard.
//
// The controls show on a device whose main pointer is a finger, or when the
// address asks (?touch=1; ?touch=0 hides them). The text field shows by
// itself while the program is blocked in a key wait, which is how it waits
// for text, and at any time with the Keyboard control: a phone player
// expects the field where a name is asked for, and a way to type elsewhere.
'use strict';

// `input` is the page's side (page.js): hold(control, down) for a pad's
// control by its name, text(string), tap(code) for a key by its
// KeyboardEvent.code, textLength() (the most the program's prompts keep),
// focusGame(). Returns the page's hooks:
// keyWait(waiting) and the element Fullscreen fills, or null without touch
// controls.
function zelbrockTouch(input) {
  const asked = new URLSearchParams(location.search).get('touch');
  const wanted = asked === null ? matchMedia('(pointer: coarse)').matches : asked !== '0';
  if (!wanted) return null;
  document.body.classList.add('touch');

  function element(tag, attributes = {}, text = '') {
    const e = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
    if (text) e.textContent = text;
    return e;
  }

  // A control held while a finger is on it: the PC's keyboard repeats its
  // key as it would a held key. A finger sliding off lets go.
  function holdButton(label, name, control) {
    const button = element('button', { type: 'button', 'aria-label': name, 'data-control': control,
                                       class: label.length === 1 ? 'symbol' : '' }, label);
    const release = () => {
      if (!button.classList.contains('held')) return;
      button.classList.remove('held');
      input.hold(control, false);
    };
    button.addEventListener('pointerdown', e => {
      e.preventDefault();  // the game keeps the focus
      if (button.classList.contains('held')) return;
      button.setPointerCapture?.(e.pointerId);
      button.classList.add('held');
      input.hold(control, true);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, release);
    return button;
  }
  function tapButton(label, name, onTap, attributes = {}) {
    const button = element('button', { type: 'button', 'aria-label': name, ...attributes }, label);
    button.addEventListener('pointerdown', e => e.preventDefault());
    button.addEventListener('click', onTap);
    return button;
  }

  const move = element('div', { id: 'touch-move', class: 'touch-group', role: 'group',
                                'aria-label': 'Move' });
  move.append(holdButton('\u25C0', 'Left', 'LEFT'), holdButton('\u25B6', 'Right', 'RIGHT'),
              holdButton('\u25BC', 'Drop', 'DOWN'));
  const act = element('div', { id: 'touch-act', class: 'touch-group', role: 'group',
                               'aria-label': 'Turn and keys' });
  const keyboardButton = tapButton('Keyboard', 'Keyboard', () => showField(form.hidden),
                                   { 'aria-pressed': 'false', class: 'page-control' });
  act.append(holdButton('\u21BB', 'Turn clockwise', 'A'), holdButton('\u21BA', 'Turn back', 'B'),
             holdButton('Pause', 'Pause', 'X'), holdButton('Esc', 'Esc', 'BACK'),
             holdButton('Enter', 'Enter', 'START'), keyboardButton);
  // The page's own Fullscreen button joins the controls, the size of them.
  const fullscreen = document.getElementById('fullscreen');
  if (fullscreen) {
    fullscreen.classList.add('page-control');
    act.append(fullscreen);
  }

  const legend = element('p', { id: 'touch-legend' },
    '\u25C0 \u25B6 move \u00B7 \u21BB \u21BA turn \u00B7 \u25BC drops \u00B7 ' +
    'tap the picture to choose, drag to move');

  // The text field: what it holds is what the program was sent, so an edit
  // is sent as the Backspaces and characters that make the one text the other.
  const form = element('form', { id: 'type-box', hidden: '' });
  const field = element('input', {
    id: 'typed', type: 'text', 'aria-label': 'Type here', placeholder: 'Type here, then Enter',
    autocomplete: 'off', autocapitalize: 'words', spellcheck: 'false', enterkeyhint: 'done',
    'data-plays': '',
  });
  const enter = element('button', { type: 'submit' }, 'Enter');
  enter.addEventListener('pointerdown', e => e.preventDefault());  // the field keeps the focus
  form.append(field, enter);
  let sent = '';
  field.addEventListener('input', () => {
    const now = field.value;
    let same = 0;
    while (same < sent.length && same < now.length && sent[same] === now[same]) ++same;
    for (let i = sent.length; i > same; --i) input.tap('Backspace');
    if (now.length > same) input.text(now.slice(same));
    sent = now;
  });
  form.addEventListener('submit', e => {
    e.preventDefault();
    input.tap('Enter');
    clearField();
  });
  field.addEventListener('keydown', e => {
    if (e.key === 'Escape') {
      e.preventDefault();
      input.tap('Escape');
      clearField();
    }
  });
  function clearField() {
    field.value = '';
    sent = '';
  }
  function showField(show) {
    form.hidden = !show;
    keyboardButton.setAttribute('aria-pressed', String(show));
    if (show) {
      const longest = input.textLength();
      if (longest > 0) field.maxLength = longest;
      field.focus({ preventScroll: true });  // brings the phone's keyboard up where it may
    } else {
      clearField();
      if (document.activeElement === field) input.focusGame();
    }
  }

  const stage = document.getElementById('stage');
  stage.after(form);
  document.body.append(move, act);
  document.getElementById('controls').prepend(legend);
  // A tap in the margins beside the picture is no click away from the game.
  stage.addEventListener('pointerdown', e => { if (e.target === stage) e.preventDefault(); });

  // Fullscreen on a phone shows the controls too, turned sideways where the
  // browser lets the page lock it so.
  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement) screen.orientation?.lock?.('landscape').catch(() => {});
  });

  return {
    keyWait(waiting) {
      if (waiting !== form.hidden) return;
      showField(waiting);
    },
    fullscreenTarget: document.documentElement,
  };
}
