// The desktop members of the App and Window commands, seen from a page that
// defines no `app` of its own. Reports "E2E <name> PASS|FAIL" lines; the case
// asks for steps by creating files named step-<name> in the home folder.
(function () {
    'use strict';
    function report(name, ok, detail) {
        console.log('E2E ' + name + ' ' + (ok ? 'PASS' : 'FAIL') + (detail ? ' ' + detail : ''));
    }

    const agent = 'PontisE2E/2.4 (a whole agent of its own)';
    let loads = 0;
    document.addEventListener('Pontis.load.complete', function () { loads += 1; });

    // The agent applies to later requests: set it, then load the page again.
    if (!sessionStorage.getItem('agent-set')) {
        sessionStorage.setItem('agent-set', '1');
        Pontis.setUserAgent(agent);
        window.addEventListener('load', function () { location.reload(); });
        return;
    }
    report('user-agent', navigator.userAgent === agent, navigator.userAgent);

    // What the page reads of the window in its full-screen events, through the host.
    const fullscreenReads = [];
    window.addEventListener('enter-fullscreen', function () { fullscreenReads.push(Pontis.Window.isFullscreen); });
    window.addEventListener('leave-fullscreen', function () {
        fullscreenReads.push(Pontis.Window.isFullscreen);
        report('fullscreen-read', fullscreenReads.join(' ') === 'true false', 'read ' + fullscreenReads.join(' '));
    });

    // Steps the case asks for, one file each; every step runs once.
    const steps = {
        bounce: function () { Pontis.bounce(); },
        fullscreen: function () { Pontis.Window.toggleFullscreen(); },
        print: function () {
            // The shell's text after the sheet: from here on the page has it.
            // The narrowed column may come and go between two frames of the
            // page, so its widths are told, not required.
            const widths = [];
            window.addEventListener('resize', function () { widths.push(window.innerWidth); });
            window.app = { ui: { toggleTransclusentSidebar: function () {
                setTimeout(function () {
                    report('print', window.innerWidth === 800, 'widths seen ' + widths.join(' ') + ', now ' + window.innerWidth);
                }, 300);
            } } };
            Pontis.Window.print();
        },
        updates: function () { Pontis.checkForUpdates(); },
    };
    // A step runs when its file appears; the case removes the file and waits
    // for the page to see it gone before it asks again.
    const runs = {};
    const pending = {};
    function poll() {
        for (const name in steps) {
            const present = Pontis.File.exists(Pontis.homePath + '/step-' + name);
            if (present && !pending[name]) {
                pending[name] = true;
                runs[name] = (runs[name] || 0) + 1;
                steps[name]();
                console.log('E2E step ' + name + ' ran ' + runs[name]);
            } else if (!present && pending[name]) {
                pending[name] = false;
                console.log('E2E step ' + name + ' gone ' + runs[name]);
            }
        }
        setTimeout(poll, 100);
    }

    // The main frame's and the inner frame's loads are both announced.
    document.addEventListener('Pontis.load.complete', function () {
        if (loads !== 2)
            return;
        report('load-frames', true, loads + ' announcements');
        console.log('E2E desktop READY');
        poll();
    });
    window.addEventListener('load', function () {
        setTimeout(function () { if (loads < 2) report('load-frames', false, loads + ' announcements'); }, 10000);
    });
})();
