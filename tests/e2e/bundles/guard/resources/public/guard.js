// Frames from outside the resource folder must not load; sandboxed frames
// without their origin get no Pontis. Keys from the runner: "n" loads a
// resource of the bundle, "r" asks for a window far larger than any screen.
(function () {
    'use strict';

    function report(name, ok, detail) {
        console.log('E2E ' + name + ' ' + (ok ? 'PASS' : 'FAIL') + (detail ? ' ' + detail : ''));
    }

    function frame(src, sandbox) {
        return new Promise((resolve) => {
            const f = document.createElement('iframe');
            if (sandbox !== undefined)
                f.setAttribute('sandbox', sandbox);
            const timer = setTimeout(() => resolve(f), 3000);
            f.addEventListener('load', () => { clearTimeout(timer); resolve(f); });
            f.src = src;
            document.body.appendChild(f);
        });
    }

    function shows_outside(f) {
        try {
            const doc = f.contentDocument;
            return !!doc && !!doc.body && doc.body.textContent.indexOf('OUTSIDE-MARKER') >= 0;
        } catch (e) {
            return false;
        }
    }

    const outside = new URL('../../outside.html', location.href).href;
    const refused = [
        ['frames-dotdot', '../../outside.html'],
        ['frames-escaped', '%2e%2e/%2e%2e/outside.html'],
        ['frames-link', 'out-link.html'],
        ['frames-absolute', outside],
    ];

    async function main() {
        report('namespace', typeof Pontis === 'object', 'origin=' + self.origin);
        for (const [name, src] of refused) {
            const f = await frame(src);
            report(name, !shows_outside(f), src);
        }
        await frame('sandboxed.html?name=frames-sandboxed&expect=undefined', 'allow-scripts');
        await frame('sandboxed.html?name=frames-sandboxed-same-origin&expect=object', 'allow-scripts allow-same-origin');
        console.log('E2E guard READY');
    }

    let probes = 0;
    function probe() {
        const n = ++probes;
        const img = new Image();
        img.onload = () => report('net-probe-' + n, img.naturalWidth === 4, 'width=' + img.naturalWidth);
        img.onerror = () => report('net-probe-' + n, false, 'the bundle resource did not load');
        img.src = 'probe.svg?n=' + n + '&t=' + Date.now();
    }

    window.addEventListener('keydown', (e) => {
        if (e.key === 'n')
            probe();
        if (e.key === 'r') {
            Pontis.Window.resize(40000, 40000, false);
            setTimeout(() => console.log('E2E huge-resize DONE'), 1500);
        }
    });

    main().catch((e) => report('guard', false, e.message));
}());
