// Calls every page-visible member of every object under Pontis with random
// arguments, seeded and reproducible. Reports through console lines:
//   E2E fuzz-progress CALLS       after every 500 calls
//   E2E fuzz-call N OBJECT.MEMBER the call about to be made, when tracing
//   E2E fuzz PASS|FAIL ...        at the end
(function () {
    const params = window.fuzzParams || { seed: 1, calls: 20000, trace: false };
    let state = params.seed >>> 0;
    function random() {  // mulberry32
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    }
    const pick = (list) => list[Math.floor(random() * list.length)];

    // Members that end the session, wait for a person, start programs,
    // open windows or browsers, or change files outside the app's own store.
    const leftOut = new Set(['terminate', 'launch', 'waitUntilExit', 'openDialog', 'saveDialog', 'print', 'showInspector',
        'openURL', 'showContextMenu', 'hide', 'checkForUpdates', 'open', 'close', 'write', 'copy', 'move', 'createDirectory',
        'cleanFolder', 'alert', 'confirm', 'prompt', 'runModal', 'constructor']);

    const huge = 'x'.repeat(1 << 16);
    const plain = [
        () => undefined, () => null, () => 0, () => -0, () => NaN, () => Infinity, () => -Infinity, () => 2 ** 53, () => -1,
        () => 1, () => 3, () => 1000000, () => 'a', () => '', () => huge + '"\'`', () => '%n%s%@%x%d', () => '</script><script>',
        () => 'a\u0000b', () => '\ud800', () => '\udc00x', () => 'ctrl+shift+' + huge.slice(0, 64),
    ];
    function deepArray() { let a = []; for (let i = 0; i < 100; i++) a = [a]; return a; }
    function cyclic() { const o = { n: 1 }; o.self = o; o.list = [o, o]; return o; }
    const hostile = [
        () => ({ get x() { throw 1; }, y: 2 }),
        () => ({ valueOf() { throw 2; }, toString() { throw 3; } }),
        () => new Proxy({}, { get() { throw 1; }, has() { throw 1; }, ownKeys() { throw 1; }, getOwnPropertyDescriptor() { throw 1; },
            getPrototypeOf() { throw 1; }, set() { throw 1; }, apply() { throw 1; } }),
        deepArray, cyclic, () => function () { return 1; }, () => [1, 'two', null], () => ({ title: 'T', label: 'L', key: 'k' }),
        () => window, () => document.body,
    ];

    function argumentsFor() {
        const count = Math.floor(random() * 4);
        const args = [];
        let allPlain = true;
        for (let i = 0; i < count; i++) {
            if (random() < 0.6) {
                args.push(pick(plain)());
            } else {
                allPlain = false;
                args.push(pick(hostile)());
            }
        }
        return { args, allPlain };
    }

    // Every object under Pontis, and the objects the members answer.
    const targets = [];
    const known = new Set();
    const tagOf = Object.prototype.toString;
    const nativeClasses = new Set(['Defaults', 'Menu', 'MenuItem', 'FileHandle', 'Task', 'Notify', 'Fonts', 'App', 'File', 'Window',
        'Dialog', 'Dock', 'Clipboard', 'Sound', 'StatusItem'].map((name) => '[object ' + name + ']'));
    // Only native objects (menus and items made by the page, tasks, ...) join.
    function addTarget(name, object) {
        if (!object || typeof object !== 'object' || known.has(object) || targets.length > 400 || !nativeClasses.has(tagOf.call(object)))
            return;
        known.add(object);
        const members = [];
        for (const key in object) {
            if (leftOut.has(key))
                continue;
            members.push(key);
        }
        if (members.length)
            targets.push({ name, object, members });
    }
    for (const key of Object.keys(Pontis))
        addTarget(key, Pontis[key]);
    // The command objects must stay the same objects whatever was called.
    const identities = Object.keys(Pontis).filter((key) => Pontis[key] && typeof Pontis[key] === 'object' && !Array.isArray(Pontis[key]))
        .map((key) => [key, Pontis[key]]);

    let calls = 0, plainExceptions = 0, slow = 0, failures = [];
    const started = Date.now();
    function step() {
        const until = Math.min(params.calls, calls + 500);
        for (; calls < until; calls++) {
            const target = pick(targets);
            const member = pick(target.members);
            const { args, allPlain } = argumentsFor();
            if (params.trace)
                console.log('E2E fuzz-call ' + calls + ' ' + target.name + '.' + member);
            const before = Date.now();
            try {
                const value = target.object[member];
                if (typeof value === 'function')
                    addTarget(target.name + '.' + member + '()', value.apply(target.object, args));
                else
                    target.object[member] = args[0];
            } catch (e) {
                if (allPlain) {
                    plainExceptions++;
                    if (failures.length < 5)
                        failures.push(target.name + '.' + member + '(' + args.map((a) => typeof a === 'string' ? JSON.stringify(a.slice(0, 20)) : String(a)).join(', ') +
                            ') raised ' + String(e).slice(0, 80));
                }
            }
            if (Date.now() - before > 5000) {
                slow++;
                failures.push(target.name + '.' + member + ' took ' + (Date.now() - before) + ' ms');
            }
        }
        for (const [key, object] of identities) {
            if (Pontis[key] !== object && failures.length < 10)
                failures.push('Pontis.' + key + ' is another object after call ' + calls);
        }
        console.log('E2E fuzz-progress ' + calls);
        if (calls < params.calls) {
            setTimeout(step, 0);
            return;
        }
        const summary = 'calls ' + calls + ' targets ' + targets.length + ' plain-value exceptions ' + plainExceptions +
            ' slow ' + slow + ' in ' + (Date.now() - started) + ' ms';
        // The shell must still answer: the case looks for this title on the X
        // window, where a badge the fuzz left would stand in front of it.
        Pontis.Dock.removeBadge();
        Pontis.Window.title('Pontis E2E fuzz done');
        console.log('E2E fuzz ' + (failures.length ? 'FAIL ' + failures.join('; ') + ' ' : 'PASS ') + summary);
    }
    console.log('E2E fuzz-ready seed ' + params.seed);
    setTimeout(step, 0);
})();
