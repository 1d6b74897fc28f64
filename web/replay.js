// Replays in the page: every session is recorded from power-on in the
// script format of docs/headless.md (the program writes it into its memory
// file system); once a game is over the page offers "Download the replay"
// and "Copy a link" (and "Video", which says how a video is made from the
// file). A link carries the whole replay in the address's
// fragment, so that no server is needed:
//
//   zelbrock.html#replay=DATA
//
// DATA is the replay's text compressed with deflate-raw (the browser's
// CompressionStream) in base64url without padding; the text names the
// page's version and carries the HSCR.DAT the session started from
// (`version`, `file` lines). A replay whose link would be longer than
// MAX_LINK characters is offered as a file only, and the page says so.
// Opening such a link, or dropping a replay file on the page, plays it with
// the viewer's controls (pause, speeds, seeking, steps, take-over) from the
// table it carries; the player's own stays as it was.
'use strict';

window.ZelbrockReplay = (() => {
  const MAX_LINK = 32000;
  const FRAGMENT = '#replay=';
  const DROPPED = 'zelbrock dropped replay';  // sessionStorage, across the reload

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, c => c.charCodeAt(0));
  }
  async function through(stream, bytes) {
    const out = new Response(new Blob([bytes]).stream().pipeThrough(stream));
    return new Uint8Array(await out.arrayBuffer());
  }

  const canCompress = typeof CompressionStream === 'function' && typeof DecompressionStream === 'function';

  // The replay's text as a link's DATA, and back.
  async function encode(text) {
    return toBase64Url(await through(new CompressionStream('deflate-raw'), new TextEncoder().encode(text)));
  }
  async function decode(data) {
    return new TextDecoder().decode(await through(new DecompressionStream('deflate-raw'), fromBase64Url(data)));
  }
  function pageAddress() { return location.href.replace(/#.*$/, ''); }

  // The replay the page was opened to play: from its link, or a file
  // dropped on it before the reload. Null for none; a link that does not
  // decode is said and plays nothing.
  async function replayToPlay(say) {
    const dropped = sessionStorage.getItem(DROPPED);
    if (dropped !== null && location.hash === '#replay-file') {
      sessionStorage.removeItem(DROPPED);
      return dropped;
    }
    if (!location.hash.startsWith(FRAGMENT)) return null;
    if (!canCompress) {
      say('This browser cannot open a replay link (it has no CompressionStream).');
      return null;
    }
    try {
      return await decode(location.hash.slice(FRAGMENT.length));
    } catch (e) {
      say('This replay link is damaged: it does not decode.');
      return null;
    }
  }

  // Offers the session's replay in `bar`: the buttons, made once, read the
  // recording (`read()`, its text) when they are pressed.
  function offer(bar, read, say) {
    if (bar.querySelector('#replay-download')) return;
    const download = document.createElement('button');
    download.id = 'replay-download';
    download.type = 'button';
    download.textContent = 'Download the replay';
    download.addEventListener('click', () => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([read()], { type: 'text/plain' }));
      a.download = `zelbrock-${new Date().toISOString().replace(/[:.]/g, '-')}.zbs`;
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    });
    const copy = document.createElement('button');
    copy.id = 'replay-link';
    copy.type = 'button';
    copy.textContent = 'Copy a link';
    copy.addEventListener('click', async () => {
      if (!canCompress) return say('This browser cannot make a replay link: download the replay.');
      const link = pageAddress() + FRAGMENT + await encode(read());
      if (link.length > MAX_LINK)
        return say(`This replay is too long for a link (${link.length} characters): download it.`);
      window.zelbrockReplayLink = link;
      try {
        await navigator.clipboard.writeText(link);
        say('The link to this replay is copied.');
      } catch (e) {
        say('The browser did not let the page copy the link.');
      }
    });
    bar.append(' ', download, ' ', copy, ' ', videoButton(say));
  }

  // A video of the replay: the page makes none. The browser could encode
  // the frames (WebCodecs), but a video file also needs its container
  // written, and the page carries no well-kept writer for one; the native
  // zelbrock-headless makes the video from the replay's file instead, every
  // retrace, in the exact colours.
  const VIDEO_NOTE = 'The page makes no videos: download the replay and run ' +
                     '"zelbrock-headless --video replay.webm" on it (WebM, MP4 or GIF).';
  function videoButton(say) {
    const video = document.createElement('button');
    video.id = 'replay-video';
    video.type = 'button';
    video.textContent = 'Video';
    video.title = 'how to make a video of this replay';
    video.addEventListener('click', () => say(VIDEO_NOTE));
    return video;
  }

  // A replay file dropped on the page plays after a reload.
  function takeDrops() {
    document.addEventListener('dragover', e => e.preventDefault());
    document.addEventListener('drop', async e => {
      e.preventDefault();
      const file = e.dataTransfer?.files?.[0];
      if (!file) return;
      sessionStorage.setItem(DROPPED, await file.text());
      location.hash = '#replay-file';
      location.reload();
    });
  }

  // The viewer's controls for a replay watched on the canvas, in `bar`:
  // each button queues a command for the program (front/browser/viewer.cpp),
  // which tells `page.viewerState` where the viewer stands.
  const COMMANDS = { pause: 1, speed: 2, seekTo: 3, seekBy: 4, frame: 5, turn: 6, takeOver: 7 };
  const KEY_HELP = 'Keys: Space pauses \u00B7 \u2190 \u2192 5 s \u00B7 \u2193 \u2191 a minute \u00B7 ' +
                   'Home, End \u00B7 , . a frame \u00B7 - + speed, 1 as played \u00B7 ' +
                   'p n the piece before, after \u00B7 Enter takes over';
  function watch(bar, page, say) {
    page.viewerCommands = [];
    let state = { speed: 0, lengthMs: 0 };
    // The canvas takes the focus back, or the page's pause would hold the PC.
    const send = (name, value = 0) => {
      page.viewerCommands.push([COMMANDS[name], Math.round(value)]);
      document.getElementById('screen').focus();
      if (page.wake) page.wake();
    };
    const box = document.createElement('p');
    box.id = 'replay-controls';
    const button = (id, text, title, onClick) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.id = id;
      b.textContent = text;
      b.title = title;
      b.addEventListener('click', onClick);
      box.append(b, ' ');
      return b;
    };
    const pause = button('replay-pause', 'Pause', 'pause, play on', () => send('pause'));
    button('replay-back', '-5 s', '5 seconds back', () => send('seekBy', -5000));
    button('replay-on', '+5 s', '5 seconds on', () => send('seekBy', 5000));
    button('replay-frame-back', '< frame', 'a frame back (paused there)', () => send('frame', -1));
    button('replay-frame-on', 'frame >', 'a frame on (paused there)', () => send('frame', 1));
    button('replay-piece-back', '< piece', 'the previous piece', () => send('turn', -1));
    button('replay-piece-on', 'piece >', 'the next piece', () => send('turn', 1));
    button('replay-slower', 'slower', 'slower, down to a quarter', () => send('speed', state.speed - 1));
    button('replay-faster', 'faster', 'faster, up to eight times', () => send('speed', state.speed + 1));
    button('replay-take-over', 'Take over', 'play on from here: your game is a new replay',
           () => send('takeOver'));
    const timeline = document.createElement('input');
    timeline.type = 'range';
    timeline.id = 'replay-timeline';
    timeline.min = 0;
    timeline.max = 1000;
    timeline.value = 0;
    timeline.title = 'the replay: drag to seek';
    let dragging = false;
    timeline.addEventListener('input', () => { dragging = true; });
    timeline.addEventListener('change', () => {
      dragging = false;
      send('seekTo', Number(timeline.value) / 1000 * state.lengthMs);
    });
    const where = document.createElement('span');
    where.id = 'replay-where';
    box.append(timeline, ' ', where, ' ', videoButton(say));
    bar.parentElement.insertBefore(box, bar);
    // The window's viewer keys, on the canvas while the replay is watched:
    // they drive the viewer, and none reaches the PC.
    const canvas = document.getElementById('screen');
    const KEYS = {
      ' ': () => send('pause'),
      ArrowLeft: () => send('seekBy', -5000), ArrowRight: () => send('seekBy', 5000),
      ArrowDown: () => send('seekBy', -60000), ArrowUp: () => send('seekBy', 60000),
      Home: () => send('seekTo', 0), End: () => send('seekTo', state.lengthMs),
      ',': () => send('frame', -1), '.': () => send('frame', 1),
      '-': () => send('speed', state.speed - 1), '+': () => send('speed', state.speed + 1),
      '1': () => send('speed', 0),
      p: () => send('turn', -1), n: () => send('turn', 1),
      Enter: () => send('takeOver'),
      h: () => say(KEY_HELP), F1: () => say(KEY_HELP),
    };
    // The viewer's action for a key event on the canvas, if any.
    const viewerKey = e => {
      if (e.target !== canvas || box.hidden || e.ctrlKey || e.metaKey || e.altKey) return null;
      return KEYS[e.key.length === 1 ? e.key.toLowerCase() : e.key] || null;
    };
    document.addEventListener('keydown', e => {
      const key = viewerKey(e);
      if (!key) return;
      e.preventDefault();
      e.stopPropagation();
      if (!e.repeat || e.key.startsWith('Arrow') || e.key === ',' || e.key === '.') key();
    }, true);
    document.addEventListener('keyup', e => { if (viewerKey(e)) e.stopPropagation(); }, true);
    const clock = ms => `${Math.floor(ms / 60000)}:${String(Math.floor(ms / 1000) % 60).padStart(2, '0')}` +
                        `.${Math.floor(ms / 100) % 10}`;
    const speedText = speed => (speed >= 0 ? `${2 ** speed}x` : `1/${2 ** -speed}x`);
    let why = '';
    page.viewerState = s => {
      state = s;
      if (s.takenOver) {
        box.hidden = true;
        say('You play on from where you took over: your game is recorded as a new replay.');
        return;
      }
      if (s.why && s.why !== why) say(`Cannot take over: ${s.why}`);
      why = s.why;
      pause.textContent = s.paused ? 'Play' : 'Pause';
      if (!dragging && s.lengthMs > 0) timeline.value = Math.round(s.positionMs / s.lengthMs * 1000);
      const doing = s.seeking ? 'seeking' : s.over ? 'the end' : s.atEnd ? "the replay's end"
                  : s.paused ? 'paused' : speedText(s.speed);
      where.textContent = `${clock(s.positionMs)} / ${clock(s.lengthMs)} ${doing}` +
                          (s.turns ? `, piece ${s.turn}` : '');
    };
  }

  return { encode, decode, replayToPlay, offer, takeDrops, watch, MAX_LINK };
})();
