// Printing from two windows of one page's app. Each page reports
// "E2E <who>-<name> PASS|FAIL" lines:
// - alone: the pop-up prints while the main window does not; the main
//   page's view must keep its width all along;
// - together: both print at the same moment; each must be told when its own
//   sheet is done, with its own view back at full width;
// - again: each prints once more, which needs its first sheet to have ended.
(function () {
    'use strict';
    const who = document.documentElement.dataset.who;
    function report(name, ok, detail) {
        console.log('E2E ' + who + '-' + name + ' ' + (ok ? 'PASS' : 'FAIL') + (detail ? ' ' + detail : ''));
    }
    const widths = [];
    window.addEventListener('resize', function () { widths.push(window.innerWidth); });
    let full = 0;
    let done = null;
    window.app = { ui: { toggleTransclusentSidebar: function () {
        // The shell's text after a sheet: the view is being put back.
        setTimeout(function () { if (done) { const d = done; done = null; d(); } }, 300);
    } } };
    function print(name, then) {
        full = window.innerWidth;
        widths.length = 0;
        const timer = setTimeout(function () { done = null; report(name, false, 'never told the sheet was done'); }, 8000);
        done = function () {
            clearTimeout(timer);
            report(name, window.innerWidth === full, 'widths seen ' + widths.join(' ') + ', now ' + window.innerWidth + ' of ' + full);
            if (then)
                then();
        };
        Pontis.Window.print();
    }
    function at(time, f) { setTimeout(f, Math.max(0, time - Date.now())); }
    const times = window.printTimes;
    if (who === 'main') {
        at(times.alone, function () { widths.length = 0; });
        at(times.together - 200, function () {
            report('alone', widths.length === 0, 'widths seen while the pop-up printed: ' + widths.join(' '));
        });
    } else {
        at(times.alone, function () { print('alone'); });
    }
    at(times.together, function () {
        print('together', function () { print('again'); });
    });
})();
