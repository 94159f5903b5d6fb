// Writes preferences and files as fast as it can and says which writes have
// completed; at each start it first reports what the last run left behind.
// The runner (cases/durability/case.sh) writes folder.js with `dataFolder`.
//
//   E2E state counter=C prefs=P0,..,P7 gens=G0,..,G7 torn=T opened=1
//   E2E ack N      every preference and the file of write N are complete
(function () {
    'use strict';
    const slots = 8;
    const padding = 'x'.repeat(32768);
    const defaults = Pontis.Defaults;
    const file = Pontis.File;
    const pathOf = (slot) => dataFolder + '/f' + slot + '.txt';
    const contentOf = (n) => 'gen ' + n + '\n' + padding + '\nend ' + n + '\n';

    // A file is whole when its text is one write's text exactly.
    let torn = 0;
    const gens = [];
    for (let slot = 0; slot < slots; slot++) {
        if (!file.exists(pathOf(slot))) {
            gens.push(-1);
            continue;
        }
        const text = file.read(pathOf(slot), 'string');
        const match = typeof text === 'string' && /^gen (\d+)\n/.exec(text);
        if (match && text === contentOf(Number(match[1]))) {
            gens.push(Number(match[1]));
        } else {
            gens.push(-2);
            torn++;
        }
    }
    const prefs = [];
    for (let slot = 0; slot < slots; slot++)
        prefs.push(defaults.get('p' + slot, 'int'));
    let n = defaults.get('counter', 'int');
    defaults.set('opened', 'yes', 'string');
    const opened = defaults.get('opened', 'string') === 'yes' ? 1 : 0;
    console.log('E2E state counter=' + n + ' prefs=' + prefs.join(',') + ' gens=' + gens.join(',') + ' torn=' + torn + ' opened=' + opened);

    function step() {
        n++;
        const slot = n % slots;
        defaults.set('p' + slot, n, 'int');
        defaults.set('counter', n, 'int');
        const written = n;
        file.write(pathOf(slot), contentOf(written), 'string', function () {
            console.log('E2E ack ' + written);
        });
        setTimeout(step, 0);
    }
    step();
})();
