// Loaded first, in the head: the shell may call into `app` before the page
// has finished loading (the window becomes key while the page still loads),
// so the hooks and the log they write to exist before anything else.
(function () {
    'use strict';

    const lines = [];
    const listeners = [];
    const limit = 200;

    // kind: "event" (a DOM event from the shell), "hook" (the shell called a
    // page function), "callback" (a native callback arrived), "error".
    function log(kind, name, detail) {
        const entry = { time: new Date(), kind: kind, name: String(name), detail: detail === undefined ? '' : String(detail) };
        lines.push(entry);
        // What the shell does to the page also reaches the system log.
        if (kind === 'hook' || kind === 'event')
            console.log('Demo ' + kind + ': ' + entry.name);
        if (lines.length > limit)
            lines.shift();
        for (const listener of listeners) {
            try { listener(entry); } catch (e) { /* a broken view must not stop the log */ }
        }
        return entry;
    }

    function describe(value) {
        if (value === undefined)
            return 'undefined';
        if (typeof value === 'string')
            return value;
        try {
            return JSON.stringify(value);
        } catch (e) {
            return String(value);
        }
    }

    /** @type {any} */ (window).PontisDemo = {
        log: log,
        describe: describe,
        entries: () => lines.slice(),
        clear: () => { lines.length = 0; },
        onLog: (listener) => { listeners.push(listener); },
    };

    // The page functions the shell calls at fixed moments.
    let windowClosed = false;
    const native = {
        fixCapitan: function () {
            log('hook', 'app.native.fixCapitan()', 'the window became key');
        },
        clickedContextMenu: function (entry) {
            if (entry === undefined) {
                log('hook', 'app.native.clickedContextMenu()', 'menu closed');
                window.dispatchEvent(new CustomEvent('demo-context-menu', { detail: null }));
                return;
            }
            let chosen = null;
            try {
                chosen = JSON.parse(entry);
            } catch (e) {
                log('error', 'app.native.clickedContextMenu', 'not JSON: ' + entry);
            }
            log('hook', 'app.native.clickedContextMenu(…)', entry);
            window.dispatchEvent(new CustomEvent('demo-context-menu', { detail: { text: entry, entry: chosen } }));
        },
    };
    Object.defineProperty(native, 'windowClosed', {
        enumerable: true,
        get: () => windowClosed,
        set: (value) => {
            windowClosed = !!value;
            log('hook', 'app.native.windowClosed = ' + describe(value), 'the window closed or was minimised');
        },
    });

    /** @type {any} */ (window).app = {
        native: native,
        auth: {
            callbackOAuth: function (text) {
                log('hook', 'app.auth.callbackOAuth(…)', text);
            },
        },
        ui: {
            toggleTransclusentSidebar: function () {
                log('hook', 'app.ui.toggleTransclusentSidebar()', 'the print sheet is done');
            },
        },
    };

    // Events the shell dispatches: window events on `window`, the rest on `document`.
    const onWindow = ['resize', 'minimized', 'restore', 'enter-fullscreen', 'leave-fullscreen'];
    const onDocument = ['Pontis.load.complete', 'sleep', 'wake', 'appActivated', 'userDefaultsChanged', 'statusItemClick'];
    // The page's own resizes fire "resize" too; only the shell's carry `data`.
    for (const name of onWindow) {
        window.addEventListener(name, (/** @type {Pontis.PageEvent<unknown>} */ e) => {
            if (e.data !== undefined)
                log('event', name, describe(e.data));
        });
    }
    for (const name of onDocument) {
        document.addEventListener(name, (/** @type {Pontis.PageEvent<unknown>} */ e) => {
            let detail = describe(e.data);
            if (name === 'userDefaultsChanged' && e.data && typeof e.data === 'object')
                detail = Object.keys(e.data).length + ' key(s): ' + detail;
            log('event', name, detail);
        });
    }
    window.addEventListener('error', (e) => log('error', 'page error', e.message));
})();
