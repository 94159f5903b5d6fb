// Every file that cases.js names (written by the runner) reaches the page
// twice, through File.read as "string" and as a Task's captured output
// (/bin/cat of the file), and is described by one line per way:
//   E2E bulk NAME read|task DESCRIPTION
// where DESCRIPTION is "undefined", or the string's length, the sum of its
// UTF-16 code units and the sum of every seventh one (from the first), and
// for short strings the code units themselves. Strings marked `back` are
// written back with File.write, for the runner to compare bytes.
(function () {
    'use strict';
    const say = (line) => console.log('E2E bulk ' + line);
    function describe(text) {
        if (typeof text !== 'string')
            return String(text);
        let sum = 0, seventh = 0;
        for (let i = 0; i < text.length; ++i) {
            const unit = text.charCodeAt(i);
            sum += unit;
            if (i % 7 === 0)
                seventh += unit;
        }
        let out = text.length + ':' + sum + ':' + seventh;
        if (text.length <= 64) {
            const units = [];
            for (let i = 0; i < text.length; ++i)
                units.push(text.charCodeAt(i).toString(16));
            out += ':' + units.join('.');
        }
        return out;
    }
    function capture(entry, done) {
        const task = Pontis.Task.create('/bin/cat', (result) => done(result && result.stdOut));
        task.arguments = [entry.path];
        task.pipeOutput = true;
        task.launch();
    }
    function next(index) {
        if (index === bulkCases.length) {
            say('done');
            return;
        }
        const entry = bulkCases[index];
        const read = Pontis.File.read(entry.path, 'string');
        say(entry.name + ' read ' + describe(read));
        const finish = () => setTimeout(() => next(index + 1), 0);
        capture(entry, (output) => {
            say(entry.name + ' task ' + describe(output));
            if (entry.back && typeof read === 'string' && typeof output === 'string')
                Pontis.File.write(entry.path + '.read-back', read, 'string', () =>
                    Pontis.File.write(entry.path + '.task-back', output, 'string', finish));
            else
                finish();
        });
    }
    window.addEventListener('load', () => setTimeout(() => next(0), 0));
})();
