// The demo: one card per native service, each usable by hand.
(function () {
    'use strict';
    const panels = document.getElementById('panels');
    const status = document.getElementById('status');
    const native = window.Pontis;

    function card(title, available, build) {
        const section = document.createElement('section');
        const heading = document.createElement('h2');
        heading.textContent = title;
        section.appendChild(heading);
        if (!available) section.className = 'missing';
        else build(section);
        panels.appendChild(section);
        return section;
    }
    function button(parent, label, action) {
        const b = document.createElement('button');
        b.textContent = label;
        b.addEventListener('click', () => { try { action(); } catch (e) { log('error: ' + e); } });
        parent.appendChild(b);
        return b;
    }
    function output(parent) {
        const pre = document.createElement('pre');
        parent.appendChild(pre);
        return (text) => { pre.textContent = String(text); };
    }
    const events = [];
    let showEvents = () => {};
    function log(line) {
        events.unshift(new Date().toLocaleTimeString() + '  ' + line);
        events.length = Math.min(events.length, 40);
        showEvents(events.join('\n'));
    }

    status.textContent = native ? 'Connected to the native shell.' : 'Running without the native shell.';

    card('Events', true, (s) => { showEvents = output(s); showEvents('Waiting for native events…'); });
    for (const name of ['resize', 'minimized', 'restore', 'enter-fullscreen', 'leave-fullscreen'])
        window.addEventListener(name, (e) => log(name + ' ' + JSON.stringify(e.data)));
    for (const name of ['Pontis.load.complete', 'sleep', 'wake', 'appActivated', 'userDefaultsChanged', 'statusItemClick'])
        document.addEventListener(name, (e) => log(name + ' ' + JSON.stringify(e.data)));

    const win = native && native.Window;
    card('Window', !!win, (s) => {
        button(s, 'Move to 100, 100', () => win.move(100, 100));
        button(s, 'Resize 900×600', () => win.resize(900, 600));
        button(s, 'Maximize', () => win.maximize());
        button(s, 'Restore', () => win.restore());
        button(s, 'Full screen', () => win.toggleFullscreen());
        button(s, 'Minimize', () => win.minimize());
    });

    window.demo = { log };
})();
