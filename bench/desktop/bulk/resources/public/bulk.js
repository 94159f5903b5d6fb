// Bulk data into page strings, each figure as one console line
// "BENCH <name> <value>"; "BENCH done" ends them. The files come from the
// bench script, which writes their paths over the placeholders below in its
// copy of this bundle. In the mode "big" the page captures one program's
// very large output instead, and measures how long the main thread was
// kept from the page meanwhile.
(function () {
    'use strict';
    const say = (name, value) => console.log('BENCH ' + name + ' ' + value);
    const taskFile = '@TASK_FILE@', readFile = '@READ_FILE@';
    const rounds = Number('@ROUNDS@'), mode = '@MODE@', bigBytes = Number('@BIG_BYTES@');
    const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

    // One character read from the end: the engine may keep a string in
    // parts and join them only when it is read, which counts here too.
    const touch = (text) => typeof text === 'string' && text.length ? text.charCodeAt(text.length - 1) : 0;

    // A program's whole output captured into one page string.
    function capture(program, args, done) {
        const start = performance.now();
        const task = Pontis.Task.create(program, (result) => {
            const out = result && result.stdOut;
            touch(out);
            done((performance.now() - start) / 1000, typeof out === 'string' ? out : null);
        }) || Pontis.Task;
        task.arguments = args;
        task.pipeOutput = true;
        task.launch();
    }

    function captures(done) {
        const seconds = [];
        let length = 0;
        const next = () => {
            if (seconds.length === rounds)
                return done(median(seconds), length);
            capture('/bin/cat', [taskFile], (s, out) => {
                length = out === null ? -1 : out.length;
                seconds.push(s);
                setTimeout(next, 0);
            });
        };
        next();
    }

    function read() {
        const seconds = [];
        let length = 0;
        for (let r = 0; r < rounds; ++r) {
            const start = performance.now();
            const text = Pontis.File.read(readFile, 'string');
            touch(text);
            seconds.push((performance.now() - start) / 1000);
            length = typeof text === 'string' ? text.length : -1;
        }
        return [median(seconds), length];
    }

    function rates() {
        captures((taskSeconds, taskLength) => {
            say('task-s', taskSeconds.toFixed(4));
            say('task-length', taskLength);
            const [readSeconds, readLength] = read();
            say('file-s', readSeconds.toFixed(4));
            say('file-length', readLength);
            say('done', 1);
        });
    }

    // The longest gap between ticks of a short timer, while the program
    // runs and its output reaches the page: how long the page could not run.
    function big() {
        let last = performance.now(), longest = 0;
        const probe = setInterval(() => {
            const now = performance.now();
            longest = Math.max(longest, now - last);
            last = now;
        }, 5);
        const line = 'abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0123456789abc';
        capture('/bin/sh', ['-c', 'yes ' + line + ' | head -c ' + bigBytes], (seconds, out) => {
            const conversionEnd = performance.now();
            // The first and last characters, so the string is really there.
            const ends = out === null ? '' : out.charAt(0) + out.charAt(out.length - 2);
            setTimeout(() => {
                clearInterval(probe);
                longest = Math.max(longest, performance.now() - last);
                say('big-s', seconds.toFixed(3));
                say('big-length', out === null ? -1 : out.length);
                say('big-ends', ends);
                say('big-longest-stall-ms', longest.toFixed(0));
                say('big-callback-stall-ms', (conversionEnd - last).toFixed(0));
                say('done', 1);
            }, 20);
        });
    }

    const run = mode === 'big' ? big : rates;
    if (document.readyState === 'complete')
        setTimeout(run, 0);
    else
        window.addEventListener('load', () => setTimeout(run, 0));
})();
