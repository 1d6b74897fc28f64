// Game pads through the Gamepad API, as the window reads them: every button
// of the standard mapping but Guide (the browser's or the system's), the
// triggers, and the two directions of each stick's axes, each by the name
// the settings keep it by (the window's, SDL's: "a", "dpleft", "-leftx").
// What a control sends is the page's settings' to say (settings.js): by
// default the D-pad and the left stick are the arrows, A, B and X the
// program's keys for them, Start is Enter and Back is Esc. The pads are
// read once a frame while one is connected, and not at all otherwise.
'use strict';

// `input` is the page's side (page.js): pad(control, down) for a pad's
// control by its name.
function zelbrockPads(input) {
  if (!navigator.getGamepads) return;
  // The standard mapping's buttons.
  const buttons = ['a', 'b', 'x', 'y', 'leftshoulder', 'rightshoulder', 'lefttrigger',
                   'righttrigger', 'back', 'start', 'leftstick', 'rightstick',
                   'dpup', 'dpdown', 'dpleft', 'dpright'];
  // Its axes, each with its names for the two directions.
  const axes = [['-leftx', '+leftx'], ['-lefty', '+lefty'], ['-rightx', '+rightx'], ['-righty', '+righty']];
  // A stick's direction is taken past half way and kept down to a third of
  // the way, so that a stick held near the edge does not chatter.
  const STICK_ON = 0.5, STICK_OFF = 1 / 3;
  const held = new Map();  // pad index -> the controls it holds and its axes' directions
  let polling = false;

  function stick(value, was) {
    if (was < 0 && value <= -STICK_OFF) return -1;
    if (was > 0 && value >= STICK_OFF) return 1;
    return value <= -STICK_ON ? -1 : value >= STICK_ON ? 1 : 0;
  }

  function read() {
    const pads = [...navigator.getGamepads()].filter(Boolean);
    for (const pad of pads) {
      const state = held.get(pad.index) || { controls: new Set(), axes: [0, 0, 0, 0] };
      held.set(pad.index, state);
      const now = new Set();
      buttons.forEach((control, index) => { if (pad.buttons[index]?.pressed) now.add(control); });
      axes.forEach(([less, more], index) => {
        state.axes[index] = stick(pad.axes[index] || 0, state.axes[index]);
        if (state.axes[index] < 0) now.add(less);
        if (state.axes[index] > 0) now.add(more);
      });
      for (const control of state.controls) if (!now.has(control)) input.pad(control, false);
      for (const control of now) if (!state.controls.has(control)) input.pad(control, true);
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
    for (const control of state.controls) input.pad(control, false);
    held.delete(e.gamepad.index);
  });
}
