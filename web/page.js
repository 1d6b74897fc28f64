// The page around the program: it starts the game on the canvas, or runs an
// input script headless (?script=TEXT, or Zelbrock.runScript from a test or
// the console). Each run is an instance of the program (createZelbrock) with
// a `page` object that its browser front calls (src/front/browser/): the
// canvas, the queue of input events, the pause, the storage of HSCR.DAT
// and the lock its tabs share on it.
'use strict';

(() => {
  const canvas = document.getElementById('screen');
  const notice = document.getElementById('notice');
  const statusLine = document.getElementById('status');
  const mouseButton = document.getElementById('mouse-play');
  const fullscreenButton = document.getElementById('fullscreen');
  const settings = window.ZelbrockSettings;  // web/settings.js

  // The Web Lock every tab of the page takes around a change of its saves.
  const SAVES_LOCK = 'zelbrock saves';

  function say(text) { statusLine.textContent = text; }

  // The program's standard input is empty: a read of it (or of the
  // terminal) ends at once, where the browser would ask with a prompt.
  const noInput = () => null;

  // --- a scripted run ------------------------------------------------------------

  // Runs `text` as zelbrock-headless runs a script; `args` are its options
  // (--no-display, --no-mouse, --time EPOCH), `files` the run's directory
  // beforehand ({'HSCR.DAT': Uint8Array}). Resolves with the exit status, the
  // output, each snapshot (name and the 64000 bytes of video memory, in the
  // order taken) and the files of the run's directory afterwards.
  async function runScript(text, { args = [], files = {} } = {}) {
    const result = { status: null, stdout: '', stderr: '', snaps: [], files: {} };
    const out = [], err = [];
    // The program takes this one script path, and no other (an address's).
    const page = { scriptPath: '/script', snapshot(name, bytes) { result.snaps.push({ name, bytes }); } };
    const program = await createZelbrock({
      page, print: line => out.push(line), printErr: line => err.push(line), stdin: noInput,
    });
    const FS = program.FS;
    FS.mkdir('/run');
    for (const [name, bytes] of Object.entries(files)) FS.writeFile(`/run/${name}`, bytes);
    FS.writeFile('/script', text);
    FS.chdir('/run');
    // The run gives the page a turn now and then (a long one would freeze
    // the tab): callMain may return before it ends, which `ended` says.
    const ended = new Promise(resolve => { page.ended = resolve; });
    program.callMain([...args, '/script']);
    result.status = await ended;
    result.stdout = out.map(line => line + '\n').join('');
    result.stderr = err.map(line => line + '\n').join('');
    for (const name of FS.readdir('/run'))
      if (name !== '.' && name !== '..') result.files[name] = FS.readFile(`/run/${name}`);
    return result;
  }

  // --- the game on the canvas ----------------------------------------------------

  async function playOnCanvas(args) {
    // Desynchronized: a frame goes to the screen without waiting for the
    // page's compositing, which costs the renderer and the GPU process less
    // (bench/README.md, the page).
    const context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    // The front's image, read where it lies in the program's memory (no
    // copy a frame); made again when that memory has grown (a new buffer).
    let image = null;
    // What the front hands over as it starts (front/browser/front.cpp): its
    // keys, KeyboardEvent.code -> { index, takes, takesWithAlt }, and the
    // numbers of the events it reads and of their modifier bits, by name.
    const keys = new Map();
    let codes = null;
    let running = true, storageOk = true, mousePlay = false, lastButtons = 0;
    const heldAs = new Map();  // KeyboardEvent.code -> the key it sent, as bound

    const page = {
      events: [],
      paused: false,
      wake: null,  // set while the program sleeps: wakes it early
      onFrame: null,  // a test's hook, called after each frame drawn
      openCanvas() { return context !== null; },
      closeCanvas() {
        context.fillStyle = '#000';
        context.fillRect(0, 0, 320, 200);
      },
      clock: null,  // the PC's clock at the last frame: { emulatedMs, jumps } (benchmarks)
      present(memory, address, firstRow, rows, emulatedMs, jumps) {
        if (!image || image.data.buffer !== memory || image.data.byteOffset !== address)
          image = new ImageData(new Uint8ClampedArray(memory, address, 320 * 200 * 4), 320, 200);
        context.putImageData(image, 0, 0, 0, firstRow, 320, rows);
        page.clock = { emulatedMs, jumps };
        if (page.onFrame) page.onFrame(performance.now());
      },
      hidePointer(hidden) { canvas.classList.toggle('driver-pointer', hidden); },
      takeActions: settings.takeActions,
      typematic: settings.typematic,
      takeKeys(keyTable, codeTable) {
        keyTable.trim().split('\n').forEach((line, index) => {
          const [code, takes, takesWithAlt] = line.split(' ');
          keys.set(code, { index, takes: takes === '1', takesWithAlt: takesWithAlt === '1' });
        });
        codes = {};
        for (const line of codeTable.trim().split('\n')) {
          const [name, value] = line.split(' ');
          codes[name] = Number(value);
        }
      },
      async loadSaves(directory) {
        FS.mkdir(directory);
        try {
          FS.mount(FS.filesystems.IDBFS, {}, directory);
        } catch (e) {
          cannotStore();
          return;
        }
        savesDirectory = directory;
        await populate();
      },
      // Before the program reads a save: another tab may have stored one.
      async refreshSaves() {
        if (storageOk && savesDirectory) await populate();
      },
      async storeSaves() {
        if (storageOk && savesDirectory) await storeChanges();
      },
      // The program's lock on its saves, shared by every tab of the page:
      // true once held, false when another tab kept it for `patienceMs`.
      // Without the Web Locks API a tab only guards itself.
      lockSaves(patienceMs) {
        if (!navigator.locks) return Promise.resolve(true);
        return new Promise(granted => {
          const giveUp = new AbortController();
          const timer = setTimeout(() => giveUp.abort(), patienceMs);
          navigator.locks.request(SAVES_LOCK, { signal: giveUp.signal }, () => {
            clearTimeout(timer);
            granted(true);
            return new Promise(release => { releaseSaves = release; });
          }).catch(() => granted(false));
        });
      },
      unlockSaves() {
        if (releaseSaves) releaseSaves();
        releaseSaves = null;
      },
      ended() {
        running = false;
        document.exitPointerLock?.();
        showNotice('Zelbrock has ended. Click to play again.', () => location.reload());
        // Enter and Space, as the game's own screens take them, play again
        // too; not the key that ended the program, still on its way.
        const endedAt = performance.now();
        document.addEventListener('keydown', e => {
          if (e.timeStamp > endedAt && !e.repeat && ['Enter', 'NumpadEnter', 'Space'].includes(e.code))
            location.reload();
        });
      },
    };
    window.zelbrockPage = page;

    // The saves as this tab last saw them in the browser's storage, by
    // path: the file's inode and time. A store sends only what changed
    // since, so that a tab never writes back another tab's file as it was.
    let savesDirectory = null, known = new Map(), releaseSaves = null;
    function localSaves() {
      const state = new Map();
      for (const name of FS.readdir(savesDirectory)) {
        if (name === '.' || name === '..') continue;
        const path = `${savesDirectory}/${name}`;
        state.set(path, { id: FS.lookupPath(path).node.id, time: FS.stat(path).mtime.getTime() });
      }
      return state;
    }
    function populate() {
      return new Promise(resolve => {
        try {
          FS.syncfs(true, error => {
            if (error) cannotStore();
            else known = localSaves();
            resolve();
          });
        } catch (e) {
          cannotStore();
          resolve();
        }
      });
    }
    function storeChanges() {
      const now = localSaves();
      const changed = [...now.keys()].filter(path => {
        const was = known.get(path), is = now.get(path);
        return !was || was.id !== is.id || was.time !== is.time;
      });
      const gone = [...known.keys()].filter(path => !now.has(path));
      if (!changed.length && !gone.length) return Promise.resolve();
      const IDBFS = FS.filesystems.IDBFS;
      const mount = FS.lookupPath(savesDirectory).node.mount;
      return new Promise(resolve => {
        const failed = () => { cannotStore(); resolve(); };
        try {
          IDBFS.getRemoteSet(mount, (error, remote) => {
            if (error) return failed();
            // IDBFS's own reconciling, on the changed files alone: each
            // changed one is written, each one gone is removed.
            const local = { type: 'local', entries: {} };
            for (const path of changed) local.entries[path] = { timestamp: new Date(now.get(path).time) };
            const stored = { type: 'remote', db: remote.db, entries: {} };
            for (const path of gone) if (remote.entries[path]) stored.entries[path] = remote.entries[path];
            IDBFS.reconcile(local, stored, failure => {
              if (failure) return failed();
              known = now;
              resolve();
            });
          });
        } catch (e) {
          failed();
        }
      });
    }
    function cannotStore() {
      if (!storageOk) return;
      storageOk = false;
      say('This browser does not let the page keep the high scores: they last until the page is closed.');
    }

    // An event of the type named `type` with its numbers, for the front;
    // none before the front has said how it numbers them.
    function send(type, ...numbers) {
      if (!running || page.paused || !codes) return;
      page.events.push([codes[type], ...numbers]);
      if (page.wake) page.wake();
    }

    // KeyboardEvent.key for the front: the code point of one character, or
    // whether the key has a name (ArrowLeft) or types nothing yet (a dead key).
    function keyText(key) {
      if ([...key].length === 1) return key.codePointAt(0);
      return key === 'Dead' || key === 'Process' ? codes.NO_TEXT : codes.NAMED_KEY;
    }
    function modifierBits(e) {
      const state = name => (e.getModifierState ? e.getModifierState(name) : false);
      const bits = [[e.shiftKey, 'SHIFT'], [e.ctrlKey, 'CTRL'], [e.altKey, 'ALT'],
                    [state('AltGraph'), 'ALT_GRAPH'], [e.metaKey, 'META'],
                    [state('CapsLock'), 'CAPS_LOCK'], [state('NumLock'), 'NUM_LOCK']];
      return bits.reduce((all, [held, name]) => (held ? all | codes[name] : all), 0);
    }

    // The pause: the PC stops while the tab is hidden or the canvas has
    // lost the focus, and says so over the canvas.
    function updatePause() {
      if (!running) return;
      const playing = document.activeElement === canvas ||
                      document.activeElement?.hasAttribute('data-plays');  // the text field
      const away = document.hidden || !playing || !document.hasFocus();
      if (away === page.paused) return;
      page.paused = away;
      if (away) showNotice('Paused. Click to play.', () => canvas.focus());
      else hideNotice();
      if (page.wake) page.wake();
    }
    function showNotice(text, onClick) {
      notice.textContent = text;
      notice.onclick = onClick;
      notice.hidden = false;
    }
    function hideNotice() { notice.hidden = true; }

    // The player's settings: the typematic setting changed while the game
    // stands still reaches the PC as it goes on.
    settings.onTypematic((rate, delay) => {
      if (running && codes) page.events.push([codes.TYPEMATIC, rate, delay]);
    });

    canvas.addEventListener('keydown', e => {
      // A key bound to an action sends the action's PC key, as a named key.
      const bound = settings.route(e.code);
      if (bound === null) {
        if (keys.get(e.code)?.takes) e.preventDefault();
        return;
      }
      const key = keys.get(bound || e.code);
      if (!key) return;
      const ctrlOrMeta = (e.ctrlKey && !e.getModifierState('AltGraph')) || e.metaKey;
      const alt = e.altKey && !e.getModifierState('AltGraph');
      if (!ctrlOrMeta && (alt ? key.takesWithAlt : key.takes)) e.preventDefault();
      if (e.repeat) return;  // the PC's keyboard repeats a held key itself
      heldAs.set(e.code, key.index);
      send('KEY_DOWN', key.index, bound ? codes.NAMED_KEY : keyText(e.key), modifierBits(e));
    });
    // A key let go anywhere: the text field may have taken the focus while
    // the key was down. A bound key lets go of the PC key it pressed.
    document.addEventListener('keyup', e => {
      const index = heldAs.has(e.code) ? heldAs.get(e.code) : keys.get(e.code)?.index;
      heldAs.delete(e.code);
      if (index !== undefined) send('KEY_UP', index);
    });

    // The pointer in the canvas's device pixels; the canvas is the 4:3 view.
    function viewSize() {
      const r = canvas.getBoundingClientRect(), scale = window.devicePixelRatio || 1;
      return [r, Math.round(r.width * scale), Math.round(r.height * scale), scale];
    }
    function pointerAt(e) {
      const [r, w, h, scale] = viewSize();
      send('POINTER_AT', Math.floor((e.clientX - r.left) * scale),
           Math.floor((e.clientY - r.top) * scale), w, h);
    }
    function buttons(e) {
      const now = e.buttons & 7;  // left 1, right 2, middle 4: the driver's bits too
      for (const bit of [1, 2, 4])
        if ((now ^ lastButtons) & bit) send('BUTTON', bit, now & bit ? 1 : 0);
      lastButtons = now;
    }
    const locked = () => document.pointerLockElement === canvas;
    canvas.addEventListener('pointermove', e => {
      if (locked()) {
        const [, w, h, scale] = viewSize();
        send('POINTER_BY', Math.round(e.movementX * scale), Math.round(e.movementY * scale), w, h);
      } else {
        pointerAt(e);
      }
      buttons(e);
    });
    canvas.addEventListener('pointerdown', e => {
      canvas.focus();
      if (mousePlay && !locked()) {
        canvas.requestPointerLock();  // this click only captures the mouse
        return;
      }
      if (!locked()) {
        // A release outside the canvas still reaches the game.
        try { canvas.setPointerCapture(e.pointerId); } catch (error) { /* not a live pointer */ }
        pointerAt(e);
      }
      buttons(e);
    });
    canvas.addEventListener('pointerup', buttons);
    canvas.addEventListener('pointerleave', () => { if (!locked()) send('POINTER_LEFT'); });
    canvas.addEventListener('contextmenu', e => e.preventDefault());  // the right button turns
    document.addEventListener('pointerlockchange', () => send('CAPTURE'));

    // The touch controls and the pads (touch.js, pads.js): a touch control
    // by the pad control it is, a pad's control by the action the settings
    // bind it to (the panel may be waiting for it), each press and release
    // of its own (the front counts them), and text.
    const input = {
      hold(control, down) { send('PAD', codes ? codes[`PAD_${control}`] : -1, down ? 1 : 0); },
      pad(control, down) {
        if (down && settings.takePad(control)) return;
        const action = settings.padAction(control);
        if (action !== undefined) send('PAD_ACTION', action, down ? 1 : 0);
      },
      text(string) { for (const c of string) send('TEXT', c.codePointAt(0)); },
      tap(code) {
        const key = keys.get(code);
        if (!key) return;
        send('KEY_DOWN', key.index, codes.NAMED_KEY, 0);
        send('KEY_UP', key.index);
      },
      textLength: () => (codes ? codes.TEXT_LENGTH : 0),
      focusGame: () => canvas.focus({ preventScroll: true }),
    };
    const touch = zelbrockTouch(input);
    zelbrockPads(input);
    page.keyWait = waiting => touch?.keyWait(waiting);

    mouseButton.addEventListener('click', () => {
      mousePlay = !mousePlay;
      mouseButton.setAttribute('aria-pressed', String(mousePlay));
      if (!mousePlay) document.exitPointerLock?.();
      say(mousePlay ? 'Click the game to capture the mouse; Esc lets it go.' : '');
      canvas.focus();
    });
    fullscreenButton.addEventListener('click', () => {
      const box = touch ? touch.fullscreenTarget : document.getElementById('screen-box');
      if (document.fullscreenElement) document.exitFullscreen();
      else box.requestFullscreen?.().catch(() => {});
      canvas.focus();
    });
    for (const target of [window, document])
      for (const type of ['focus', 'blur', 'visibilitychange'])
        target.addEventListener(type, updatePause);
    canvas.addEventListener('focus', updatePause);
    // Where the focus went is known once the blur is over: the text field
    // (touch.js) plays on.
    canvas.addEventListener('blur', () => setTimeout(updatePause));
    document.addEventListener('focusin', updatePause);

    const program = await createZelbrock({
      page,
      // The program's own message (no graphics mode) and a bad address's.
      print: line => { if (line) say(line); },
      printErr: line => { console.warn(line); if (/^zelbrock/.test(line)) say(line); },
      stdin: noInput,
    });
    const FS = program.FS;
    // Replays (replay.js): the session's offered once a game is over, or
    // the one the page was opened or given to play.
    const replay = await ZelbrockReplay.replayToPlay(say);
    ZelbrockReplay.takeDrops();
    page.offerReplay = path => ZelbrockReplay.offer(fullscreenButton.parentElement,
                                                    () => FS.readFile(path, { encoding: 'utf8' }), say);
    if (replay !== null) {
      FS.writeFile('/replay.zbs', replay);
      args = [...args, '--replay', '/replay.zbs'];
      ZelbrockReplay.watch(fullscreenButton.parentElement, page, say);
      say('Watching a replay: its table is its own, yours stays as it was.');
    }
    canvas.focus();
    updatePause();
    program.callMain(args);
  }

  // --- the page ----------------------------------------------------------------

  window.Zelbrock = { runScript };
  zelbrockOffline();

  const query = new URLSearchParams(location.search);
  const args = (query.get('args') || '').split(' ').filter(Boolean);
  if (query.has('script')) {
    say('script: running');
    runScript(query.get('script'), { args }).then(result => {
      window.zelbrockScriptResult = result;
      // A refused script or option says why: the first line of its errors.
      const why = result.status !== 0 && result.stderr ? `: ${result.stderr.split('\n')[0]}` : '';
      say(`script: exit status ${result.status}${why}, ${result.snaps.length} snapshots` +
          (result.snaps.length ? ` (${result.snaps.map(s => s.name).join(', ')})` : ''));
    });
  } else if (!query.has('scripted')) {
    playOnCanvas(args);
  }
})();
