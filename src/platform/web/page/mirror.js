// The accessible mirror of the canvas (src/platform/web/mirror.h gives it its state):
// hidden from sight, present for screen readers. A live region holds the page's own texts
// and the message card's; each of the game's buttons is an HTML button with its label.
// Using one presses the game's button; focusing one moves the game's focus there. Keys
// still reach the game as they do on the canvas: Return and space on a mirror button do
// not also click it, so a key is one press, as it is everywhere else.
mergeInto(LibraryManager.library, {
  tambrik_page_mirror: function (state) {
    const now = JSON.parse(UTF8ToString(state));
    let m = Module.tambrikMirror;
    if (!m) {
      m = Module.tambrikMirror = { labels: null, message: null, fresh: true, waiting: null };
      // Seen by assistive technology, not by eye: the canvas is what the eye gets.
      const hidden = 'position:fixed;left:0;top:0;width:1px;height:1px;margin:-1px;padding:0;border:0;' +
                     'overflow:hidden;clip-path:inset(50%);white-space:nowrap;';
      // The page's one landmark; its heading, read with the page's texts, says where the player
      // is (the gallery's page and count), else the game's name.
      m.root = document.createElement('main');
      m.root.id = 'mirror';
      m.root.setAttribute('style', hidden);
      m.heading = document.createElement('h1');
      m.heading.id = 'mirror-heading';
      m.live = document.createElement('div');
      m.live.id = 'mirror-text';
      m.live.setAttribute('aria-live', 'polite');
      m.page = document.createElement('p');
      m.card = document.createElement('p');
      m.live.append(m.heading, m.page, m.card);
      m.buttons = document.createElement('div');
      m.buttons.id = 'mirror-buttons';
      m.root.append(m.live, m.buttons);
      document.body.prepend(m.root);
      const canvas = document.getElementById('canvas');
      if (canvas) canvas.setAttribute('aria-hidden', 'true');
      const isPress = function (e) { return e.key === 'Enter' || e.key === ' '; };
      m.buttons.addEventListener('keydown', function (e) { if (isPress(e)) e.preventDefault(); });
      m.buttons.addEventListener('keyup', function (e) { if (isPress(e)) e.preventDefault(); });
      // A touch or a click on the canvas leaves the mirror, as it hides the game's focus.
      document.addEventListener('pointerdown', function () {
        if (m.buttons.contains(document.activeElement)) document.activeElement.blur();
      }, { capture: true, passive: true });
    }
    document.documentElement.lang = now.lang;
    const heading = now.heading || document.title;
    if (m.heading.textContent !== heading) m.heading.textContent = heading;
    // Only what changed is written: a live region says what is new in it. A region says
    // nothing of what it was made with, so the first page is written a moment after it.
    const write = function (texts) {
      if (m.page.textContent !== texts.page) m.page.textContent = texts.page;
      if (m.card.textContent !== texts.message) m.card.textContent = texts.message;
    };
    if (m.fresh) {
      m.fresh = false;
      setTimeout(function () { write(m.waiting); m.waiting = null; }, 100);
      m.waiting = now;
    } else if (m.waiting) {
      m.waiting = now;  // the latest, once the moment has passed
    } else {
      write(now);
    }

    const had = m.buttons.contains(document.activeElement);
    // On the card, its one button is the card itself: it names it and dismisses it.
    // Each button: its name, the language of the name where it is not the page's (the
    // language screen's), and whether it refuses presses now (a locked tile), which a reader
    // says and which still lets it be reached.
    const labels = now.message ? [{ name: now.message, lang: '', disabled: false }] : now.buttons;
    const key = JSON.stringify(labels);
    if (m.labels !== key) {
      m.labels = key;
      m.buttons.replaceChildren.apply(m.buttons, labels.map(function (label, i) {
        const b = document.createElement('button');
        b.type = 'button';
        b.textContent = label.name;
        if (label.lang) b.lang = label.lang;
        if (label.disabled) b.setAttribute('aria-disabled', 'true');
        b.addEventListener('click', function () { Module._tambrik_mirror_press(i); });
        b.addEventListener('focus', function () { Module._tambrik_mirror_focus(i); });
        return b;
      }));
    }
    // The page's focus follows the game's where it was in the mirror, or where a key moved it.
    const at = now.message ? 0 : now.focused;
    const target = at >= 0 ? m.buttons.children[at] : null;
    if (target && (had || now.follow) && document.activeElement !== target) target.focus({ preventScroll: true });
  },
});
