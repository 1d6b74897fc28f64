// Game pads through the Gamepad API, as the window reads them: the D-pad
// and the left stick are the arrows, A, B and X the program's keys for
// them, Start is Enter and Back is Esc (the front maps the controls to PC
// keys; the PC's keyboard repeats a held one). The pads are read once a
// frame while one is connected, and not at all otherwise.
'use strict';

// `input` is the page's side (page.js): hold(control, down) for a pad's
// control by its name.
function zelbrockPads(input) {
  if (!navigator.getGamepads) return;
  // The standard mapping's buttons.
  const buttons = { 0: 'A', 1: 'B', 2: 'X', 8: 'BACK', 9: 'START',
                    12: 'UP', 13: 'DOWN', 14: 'LEFT', 15: 'RIGHT' };
  // A stick's direction is taken past half way and kept down to a third of
  // the way, so that a stick held near the edge does not chatter.
  const STICK_ON = 0.5, STICK_OFF = 1 / 3;
  const held = new Map();  // pad index -> Set of the controls it holds
  let polling = false;

  function stick(value, was) {
    if (was < 0 && value <= -STICK_OFF) return -1;
    if (was > 0 && value >= STICK_OFF) return 1;
    return value <= -STICK_ON ? -1 : value >= STICK_ON ? 1 : 0;
  }

  function read() {
    const pads = [...navigator.getGamepads()].filter(Boolean);
    for (const pad of pads) {
      const state = held.get(pad.index) || { controls: new Set(), x: 0, y: 0 };
      held.set(pad.index, state);
      const now = new Set();
      for (const [index, control] of Object.entries(buttons))
        if (pad.buttons[index]?.pressed) now.add(control);
      state.x = stick(pad.axes[0] || 0, state.x);
      state.y = stick(pad.axes[1] || 0, state.y);
      if (state.x < 0) now.add('LEFT');
      if (state.x > 0) now.add('RIGHT');
      if (state.y < 0) now.add('UP');
      if (state.y > 0) now.add('DOWN');
      for (const control of state.controls) if (!now.has(control)) input.hold(control, false);
      for (const control of now) if (!state.controls.has(control)) input.hold(control, true);
      state.controls = now;
    }
    if (pads.length) requestAnimationFrame(read);
    else polling = false;
  }

  window.addEventListener('gamepadconnected', () => {
    if (polling) return;
    polling = true;
    requestAnimationFrame(read);
  });
  // A pad pulled out lets go of what it held.
  window.addEventListener('gamepaddisconnected', e => {
    const state = held.get(e.gamepad.index);
    if (!state) return;
    for (const control of state.controls) input.hold(control, false);
    held.delete(e.gamepad.index);
  });
}
