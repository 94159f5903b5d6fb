// Timings inside the page, each as one console line "BENCH <name> <value>";
// "BENCH done" ends them. Loops are timed whole (the clock is coarse) and
// the median of several rounds is kept.
(function () {
    'use strict';
    const say = (name, value) => console.log('BENCH ' + name + ' ' + value);

    function median(values) {
        const sorted = values.slice().sort((a, b) => a - b);
        return sorted[Math.floor(sorted.length / 2)];
    }

    // Milliseconds per round of `body`, median over `rounds`, by `clock`
    // (the page's own, in whole milliseconds here, unless given another).
    function timed(rounds, body, clock = () => performance.now()) {
        const out = [];
        for (let r = 0; r < rounds; ++r) {
            const start = clock();
            body();
            out.push(clock() - start);
        }
        return median(out);
    }

    function clockStep() {
        let smallest = Infinity;
        for (let i = 0; i < 50; ++i) {
            const a = performance.now();
            let b = a;
            while (b === a)
                b = performance.now();
            smallest = Math.min(smallest, b - a);
        }
        return smallest;
    }

    // Calls inside the web process: a bare loop, the engine's own cheapest
    // function and value, and the same kinds of member through the bridge.
    function inProcess() {
        const n = 2000000, rounds = 9;
        const w = Pontis.Window, probe = window.__bench;
        let sink = 0;
        const loops = {
            'loop': () => { for (let i = 0; i < n; ++i) sink += i & 1; },
            'bare-call': () => { for (let i = 0; i < n; ++i) { probe.nop(); sink += i & 1; } },
            'member-call': () => { for (let i = 0; i < n; ++i) { w.showInspector(); sink += i & 1; } },
            'bare-get': () => { for (let i = 0; i < n; ++i) sink += probe.flag ? 1 : i & 1; },
            'member-get': () => { for (let i = 0; i < n; ++i) sink += w.isMaximized ? 1 : i & 1; },
        };
        const ns = {};
        for (const [name, body] of Object.entries(loops)) {
            if (name.startsWith('bare') && !probe)
                continue;
            body();  // the engine's tiers settle first
            ns[name] = timed(rounds, body) * 1e6 / n;
        }
        for (const [name, value] of Object.entries(ns))
            say(name + '-ns', value.toFixed(2));
        say('sink', sink > 0);
    }

    // Blocking requests to the host: milliseconds per call, median of batches.
    function hostRoundTrips() {
        const batches = 25;
        // The probe's microseconds where there is one: with the page's
        // millisecond clock a batch of 400 calls of 20 us is timed in steps
        // of an eighth of it.
        const probe = window.__bench;
        const clock = probe && probe.micros ? () => probe.micros() / 1000 : undefined;
        const perCall = (count, body) => timed(batches, () => { for (let i = 0; i < count; ++i) body(i); }, clock) * 1000 / count;
        // Answered from the host's state, without work of the toolkit's.
        say('badge-us', perCall(400, () => Pontis.Dock.badge).toFixed(1));
        say('title-us', perCall(400, () => Pontis.Window.title('Pontis Bench')).toFixed(1));
        say('idle-time-us', perCall(400, () => Pontis.idleTime).toFixed(1));
        // A menu item's state, from the host's copy once the item was read.
        const item = Pontis.Menu.addItem({ label: 'Bench' });
        if (item)
            say('item-label-us', perCall(400, () => item.getLabel()).toFixed(1));
        say('move-us', perCall(100, (i) => Pontis.Window.move(100 + (i & 1), 100)).toFixed(1));
        // Single calls by the probe's clock: the spread of a state read.
        if (clock) {
            const each = [];
            for (let i = 0; i < 10000; ++i) {
                const start = probe.micros();
                Pontis.Dock.badge;
                each.push(probe.micros() - start);
            }
            each.sort((a, b) => a - b);
            say('badge-each-median-us', each[each.length >> 1].toFixed(1));
            say('badge-each-p99-us', each[Math.floor(each.length * 0.99)].toFixed(1));
        }
    }

    function run() {
        say('load', performance.now().toFixed(1));
        say('clock-step-ms', clockStep());
        inProcess();
        hostRoundTrips();
        say('done', 1);
    }

    if (document.readyState === 'complete')
        setTimeout(run, 0);
    else
        window.addEventListener('load', () => setTimeout(run, 0));
})();
