// Bulk data into page strings, each figure as one console line
// "BENCH <name> <value>"; "BENCH done" ends them. The files come from the
// bench script, which writes their paths over the placeholders below in its
// copy of this bundle.
(function () {
    'use strict';
    const say = (name, value) => console.log('BENCH ' + name + ' ' + value);
    const taskFile = '@TASK_FILE@', readFile = '@READ_FILE@';
    const rounds = Number('@ROUNDS@');
    const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

    // A program's whole output captured into one page string.
    function capture(done) {
        const seconds = [];
        let length = 0;
        const next = () => {
            if (seconds.length === rounds)
                return done(median(seconds), length);
            const start = performance.now();
            const task = Pontis.Task.create('/bin/cat', (result) => {
                const out = result && result.stdOut;
                length = typeof out === 'string' ? out.length : -1;
                seconds.push((performance.now() - start) / 1000);
                setTimeout(next, 0);
            }) || Pontis.Task;
            task.arguments = [taskFile];
            task.pipeOutput = true;
            task.launch();
        };
        next();
    }

    function read() {
        const seconds = [];
        let length = 0;
        for (let r = 0; r < rounds; ++r) {
            const start = performance.now();
            const text = Pontis.File.read(readFile, 'string');
            seconds.push((performance.now() - start) / 1000);
            length = typeof text === 'string' ? text.length : -1;
        }
        return [median(seconds), length];
    }

    function run() {
        capture((taskSeconds, taskLength) => {
            say('task-s', taskSeconds.toFixed(4));
            say('task-length', taskLength);
            const [readSeconds, readLength] = read();
            say('file-s', readSeconds.toFixed(4));
            say('file-length', readLength);
            say('done', 1);
        });
    }

    if (document.readyState === 'complete')
        setTimeout(run, 0);
    else
        window.addEventListener('load', () => setTimeout(run, 0));
})();
