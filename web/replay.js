// Replays in the page: every session is recorded from power-on in the
// script format of docs/headless.md (the program writes it into its memory
// file system); once a game is over the page offers "Download the replay"
// and "Copy a link". A link carries the whole replay in the address's
// fragment, so that no server is needed:
//
//   zelbrock.html#replay=DATA
//
// DATA is the replay's text compressed with deflate-raw (the browser's
// CompressionStream) in base64url without padding; the text names the
// page's version and carries the HSCR.DAT the session started from
// (`version`, `file` lines). A replay whose link would be longer than
// MAX_LINK characters is offered as a file only, and the page says so.
// Opening such a link, or dropping a replay file on the page, plays it in
// real time from the table it carries; the player's own stays as it was.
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
    bar.append(' ', download, ' ', copy);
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

  return { encode, decode, replayToPlay, offer, takeDrops, MAX_LINK };
})();
