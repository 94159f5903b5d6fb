// Drives the page interface of the real shell. Every case ends in one console
// line "E2E <name> PASS|FAIL [detail]", which the runner reads from the log;
// "E2E page READY" says that every case of the page has run.
(function () {
    'use strict';

    function report(name, ok, detail) {
        console.log('E2E ' + name + ' ' + (ok ? 'PASS' : 'FAIL') + (detail ? ' ' + detail : ''));
    }

    // The texts the runner sends as sign-in links, after the shell decoded them.
    const signInTexts = {
        '//callback': 'signin',
        '//raw': 'signin-raw',
    };
    const expectedSignIn = {
        'signin': "//callback?oauth_token=a'b\"c\\d\ne f');window.injected=1;//",
        'signin-raw': "//raw?q=it's \"x\" \\ y\nz",
    };

    // The page functions the shell calls at fixed moments.
    window.app = {
        auth: {
            callbackOAuth(text) {
                const prefix = Object.keys(signInTexts).find((p) => String(text).startsWith(p));
                const name = prefix ? signInTexts[prefix] : 'signin-unexpected';
                const ok = text === expectedSignIn[name] && typeof text === 'string' && window.injected === undefined;
                report(name, ok, JSON.stringify(text));
            },
        },
        native: { fixCapitan() {}, windowClosed: false, clickedContextMenu() {} },
        ui: { toggleTransclusentSidebar() {} },
    };

    // Resolves with the first value `test` accepts among the calls of
    // `subscribe`'s callback, or rejects after `ms`.
    function waitFor(label, ms, subscribe, test) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error('timeout waiting for ' + label)), ms);
            subscribe((value) => {
                if (!test(value))
                    return;
                clearTimeout(timer);
                resolve(value);
            });
        });
    }

    function addFrame(attributes) {
        const frame = document.createElement('iframe');
        for (const [key, value] of Object.entries(attributes))
            frame.setAttribute(key, value);
        document.body.appendChild(frame);
        return frame;
    }

    const frameReports = [];
    const frameListeners = [];
    window.frameReport = (r) => { frameReports.push(r); frameListeners.forEach((f) => f(r)); };
    const messageListeners = [];
    window.addEventListener('message', (e) => messageListeners.forEach((f) => f(e.data)));

    async function bundleFrame() {
        const wait = waitFor('the bundle frame', 10000, (f) => frameListeners.push(f), () => true);
        const frame = addFrame({ src: 'frame.html' });
        const r = await wait;
        // Each script context has its own wrappers (the `===` of the two
        // frames' objects is only shown), around the same native objects.
        report('frames-bundle', r.pontis === 'object' && r.window === 'object' && r.stableWindow,
            'typeof Pontis ' + r.pontis + ', Pontis.Window ' + r.window + '; same wrapper as the main frame: Pontis ' + r.samePontis
                + ', Pontis.Window ' + r.sameWindow);
        // The same native Window behind both frames: state set through the
        // frame's object shows in the main frame's.
        const inner = frame.contentWindow.Pontis.Window;
        inner.maximize();
        const maximized = Pontis.Window.isMaximized;
        Pontis.Window.restore();
        const restored = inner.isMaximized;
        report('frames-same-native', maximized === true && restored === false, 'isMaximized after maximize ' + maximized + ', after restore ' + restored);
    }

    async function foreignFrames() {
        const script = "<script>parent.postMessage({ kind: 'KIND', pontis: typeof Pontis }, '*')<\/script>";
        for (const [kind, attributes] of [
            ['data', { src: 'data:text/html,' + encodeURIComponent(script.replace('KIND', 'data')) }],
            ['srcdoc', { srcdoc: script.replace('KIND', 'srcdoc') }],
        ]) {
            const wait = waitFor('the ' + kind + ' frame', 10000, (f) => messageListeners.push(f), (m) => m && m.kind === kind);
            addFrame(attributes);
            const m = await wait;
            report('frames-' + kind, m.pontis === 'undefined', 'typeof Pontis ' + m.pontis);
        }
    }

    async function resize() {
        const seen = [];
        const wait = waitFor('a resize event of 800 by 600', 10000, (f) => window.addEventListener('resize', (e) => {
            // The view's own resize events carry no data.
            if (e.data) {
                seen.push(e.data);
                f(e.data);
            }
        }), (d) => d.width === 800 && d.height === 600);
        Pontis.Window.resize(800, 600, false);
        try {
            const d = await wait;
            report('resize', d.fullscreen === false, JSON.stringify(d));
        } catch (e) {
            report('resize', false, e.message + '; seen ' + JSON.stringify(seen.slice(-3)));
        }
    }

    // An item of the page's own menu, chosen by its key equivalent.
    function menu() {
        const top = Pontis.Menu.addItem({ label: 'E2E' });
        const sub = top && top.submenu;
        if (!sub) {
            report('menu-key', false, 'no submenu for a top-level item');
            return;
        }
        // The runner chooses it twice: by its keys, then from the main menu.
        let chosen = 0;
        sub.addItem({ label: 'Ping', keys: 'cmd+shift+y' }, function () {
            ++chosen;
            report(chosen === 1 ? 'menu-key' : 'menu-popup', chosen <= 2, 'chosen ' + chosen + ' time(s)');
        });
        // A key without a modifier and a function key (F5, as the page model
        // writes it); the menu enables its items itself, so the first fires
        // though the page disabled it.
        sub.addItem({ label: 'Plain', keys: 'k' }, function () { report('menu-plain-key', true, 'chosen'); }).enabled = false;
        sub.addItem({ label: 'Function', keys: '\uF708' }, function () { report('menu-function-key', true, 'chosen'); });
        let count = 0;
        while (Pontis.Menu.getItem(count))
            ++count;
        report('menu-built', Pontis.Menu.getItem(count - 1) && Pontis.Menu.getItem(count - 1).getLabel() === 'E2E', 'main menu items ' + count);
    }

    async function run(name, body) {
        try {
            await body();
        } catch (e) {
            report(name, false, String(e && e.message || e));
        }
    }

    async function main() {
        report('namespace', typeof Pontis === 'object' && typeof Pontis.Window === 'object', 'typeof Pontis ' + typeof Pontis);
        if (typeof Pontis !== 'object')
            return;
        Pontis.Window.title('Pontis E2E main');
        await run('frames-bundle', bundleFrame);
        await run('frames-foreign', foreignFrames);
        await run('resize', resize);
        await run('menu', menu);
        // Last, so nothing moves the window while the runner measures it.
        Pontis.Window.move(100, 50);
        console.log('E2E page READY');
    }

    if (document.readyState === 'complete')
        main();
    else
        window.addEventListener('load', main);
})();
