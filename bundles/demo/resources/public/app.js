// The demo page: one card per native service, each with a few buttons that
// call it and a small output area. Every call is guarded: a service or a
// member the shell does not offer greys its card or button out instead of
// throwing, so the page works with any subset of the shell.
(function () {
    'use strict';

    // The pop-up window's page shares this file; its own small part first.
    if (document.body.classList.contains('popup')) {
        popupPage();
        return;
    }

    function popupPage() {
        const out = document.getElementById('out');
        const win = window.Pontis && window.Pontis.Window;
        const show = (text) => { out.textContent = text; };
        function guarded(id, action) {
            const button = /** @type {HTMLButtonElement} */ (document.getElementById(id));
            if (!win) {
                button.disabled = true;
                button.title = 'Not available';
                return;
            }
            button.addEventListener('click', () => {
                try { action(); } catch (e) { show('Error: ' + e.message); }
            });
        }
        guarded('retitle', () => {
            if (typeof win.title !== 'function')
                return show('title() is not available');
            win.title('Pontis pop-up ' + new Date().toLocaleTimeString());
            show('title() set on the pop-up window');
        });
        guarded('where', () => show(JSON.stringify({ x: win.x, y: win.y, innerWidth: window.innerWidth, innerHeight: window.innerHeight }, null, 2)));
        if (!win)
            document.getElementById('status').textContent = 'Pontis is not available in this window.';
    }

    const demo = /** @type {any} */ (window).PontisDemo;
    const log = demo.log;
    const describe = demo.describe;
    const cardsRoot = document.getElementById('cards');
    const toc = document.getElementById('toc');

    // Read afresh each time: the namespace belongs to the current script context.
    const root = () => window.Pontis || null;

    // ---- small DOM helpers -------------------------------------------------

    // Work the first screen does not show waits until the page has loaded
    // and has been drawn once (or half a second after the load where nothing
    // is drawn, as in a window that starts hidden).
    const afterFirstFrame = (() => {
        const waiting = [];
        let due = false;
        function run() {
            if (due)
                return;
            due = true;
            for (const job of waiting.splice(0))
                job();
        }
        function loaded() {
            requestAnimationFrame(() => setTimeout(run));
            setTimeout(run, 500);
        }
        if (document.readyState === 'complete')
            loaded();
        else
            window.addEventListener('load', loaded, { once: true });
        return (/** @type {() => void} */ job) => {
            if (due)
                job();
            else
                waiting.push(job);
        };
    })();

    function el(tag, className, text) {
        const node = document.createElement(tag);
        if (className)
            node.className = className;
        if (text !== undefined)
            node.textContent = text;
        return node;
    }

    function format(value) {
        if (value === undefined)
            return 'undefined (nothing)';
        if (value === null)
            return 'null';
        if (typeof value === 'string')
            return value === '' ? '"" (empty string)' : value;
        try {
            return pretty(value, '');
        } catch (e) {
            return String(value);
        }
    }

    // JSON-like, but short lists of plain values stay on one line, so a
    // font family's members or a byte list read one entry per line.
    function pretty(value, indent) {
        if (value === undefined)
            return '(undefined)';
        if (typeof value === 'function')
            return 'function';
        if (value === null || typeof value !== 'object' || value instanceof Date) {
            const text = JSON.stringify(value);
            return text === undefined ? String(value) : text;
        }
        const inner = indent + '  ';
        if (Array.isArray(value)) {
            if (value.length === 0)
                return '[]';
            const plain = value.every((v) => v === null || typeof v !== 'object');
            const flat = plain ? JSON.stringify(value) : '';
            if (plain && flat.length <= 56)
                return flat;
            return '[\n' + value.map((v) => inner + pretty(v, inner)).join(',\n') + '\n' + indent + ']';
        }
        const keys = Object.keys(value);
        if (keys.length === 0)
            return '{}';
        return '{\n' + keys.map((k) => inner + JSON.stringify(k) + ': ' + pretty(value[k], inner)).join(',\n') + '\n' + indent + '}';
    }

    function trimSlash(path) {
        return typeof path === 'string' ? path.replace(/\/+$/, '') : '';
    }

    function fileURL(path) {
        return 'file://' + encodeURI(path);
    }

    // A member path such as "move" (on the card's service) or "Notify.close"
    // (from `Pontis`); true when it names a function the page can call. A
    // leading "@" asks for a property instead ("@badge").
    function resolve(service, path) {
        const property = path.charAt(0) === '@';
        const parts = (property ? path.slice(1) : path).split('.');
        let owner = parts.length > 1 ? root() : service;
        try {
            for (let i = 0; owner && i < parts.length - 1; i++)
                owner = owner[parts[i]];
            const name = parts[parts.length - 1];
            if (!owner)
                return false;
            return property ? name in owner : typeof owner[name] === 'function';
        } catch (e) {
            return false;
        }
    }

    // ---- cards ---------------------------------------------------------------

    const cards = [];
    const quietSteps = [];

    function makeOutput(parent) {
        const box = el('div', 'out');
        const caption = el('div', 'out-caption', 'Output');
        const pre = el('pre', 'out-text', '—');
        box.append(caption, pre);
        parent.appendChild(box);
        return {
            show(value, label) {
                caption.textContent = label || 'Result';
                box.classList.remove('is-error');
                pre.textContent = format(value);
                box.classList.add('flash');
                setTimeout(() => box.classList.remove('flash'), 400);
            },
            error(e, label) {
                caption.textContent = label || 'Error';
                box.classList.add('is-error');
                pre.textContent = String(e && e.message ? e.message : e);
            },
        };
    }

    function card(spec) {
        const section = el('section', 'card');
        section.id = 'card-' + spec.id;
        const head = el('div', 'card-head');
        const title = el('h2', '', spec.title);
        const badge = el('span', 'badge');
        head.append(title, badge);
        section.append(head, el('code', 'api', spec.api));
        if (spec.blurb)
            section.appendChild(el('p', 'hint', spec.blurb));

        const chip = el('a', 'chip', spec.title);
        chip.href = '#' + section.id;
        chip.addEventListener('click', (e) => {
            e.preventDefault();
            section.scrollIntoView({ behavior: 'smooth', block: 'start' });
        });
        toc.appendChild(chip);

        let service = null;
        try {
            service = spec.service();
        } catch (e) {
            service = null;
        }
        // The page places the section once every card is made.
        const entry = { spec, section, badge, chip, service, missing: 0, total: 0 };
        cards.push(entry);

        if (!service) {
            section.classList.add('missing');
            badge.textContent = 'not available';
            chip.classList.add('missing');
            section.appendChild(el('p', 'unavailable', (spec.requires || spec.api) + ' is not offered by this shell' +
                (spec.configured ? ' (is "' + spec.configured + '" named in config.json\u2019s plugins?)' : '') + '.'));
            return entry;
        }

        const body = el('div', 'card-body');
        section.appendChild(body);
        let currentRow = null;
        const ui = {
            service,
            row() {
                currentRow = el('div', 'row');
                body.appendChild(currentRow);
                return currentRow;
            },
            button(label, needs, action, options) {
                const b = el('button', options && options.primary ? 'primary' : '', label);
                b.type = 'button';
                const lacking = (needs || []).filter((path) => !resolve(service, path));
                entry.total++;
                if (lacking.length) {
                    entry.missing++;
                    b.disabled = true;
                    b.title = 'Not available: ' + lacking.join(', ');
                } else if (options && options.title) {
                    b.title = options.title;
                }
                b.addEventListener('click', (event) => ui.run(label, () => action(event)));
                (currentRow || ui.row()).appendChild(b);
                return b;
            },
            input(placeholder, value, options) {
                const field = el('input', options && options.small ? 'small-field' : '');
                field.type = (options && options.type) || 'text';
                field.placeholder = placeholder;
                field.value = value === undefined ? '' : value;
                field.setAttribute('aria-label', placeholder);
                field.spellcheck = false;
                (currentRow || ui.row()).appendChild(field);
                return field;
            },
            select(values, chosen) {
                const field = el('select');
                for (const v of values) {
                    const option = el('option', '', v);
                    option.value = v;
                    field.appendChild(option);
                }
                if (chosen)
                    field.value = chosen;
                (currentRow || ui.row()).appendChild(field);
                return field;
            },
            note(text) {
                const p = el('p', 'note', text);
                body.appendChild(p);
                currentRow = null;
                return p;
            },
            block(className) {
                const node = el('div', className);
                body.appendChild(node);
                currentRow = null;
                return node;
            },
            output() {
                currentRow = null;
                ui.out = makeOutput(body);
                return ui.out;
            },
            // Runs one demo action; a native member that throws is shown, not raised.
            run(label, action) {
                try {
                    action();
                } catch (e) {
                    if (ui.out)
                        ui.out.error(e, label + ' failed');
                    log('error', spec.title + ': ' + label, e && e.message ? e.message : e);
                }
            },
            quiet(label, action) {
                quietSteps.push({ entry, label, run: () => ui.run(label, action) });
            },
        };
        spec.build(ui, service);
        if (!ui.out)
            ui.output();

        if (entry.missing === entry.total && entry.total > 0) {
            section.classList.add('missing');
            badge.textContent = 'not available';
            chip.classList.add('missing');
        } else if (entry.missing) {
            section.classList.add('partial');
            badge.textContent = (entry.total - entry.missing) + ' of ' + entry.total + ' ready';
            chip.classList.add('partial');
        } else {
            badge.textContent = 'ready';
            badge.classList.add('ok');
        }
        return entry;
    }

    // ---- the services ------------------------------------------------------

    const base = () => trimSlash(root() && root().tempPath) + '/pontis-demo';

    card({
        id: 'app',
        title: 'Application',
        api: 'Pontis',
        blurb: 'The application itself: attention, visibility, links and other programs.',
        service: root,
        build(ui, app) {
            const out = () => ui.out;
            ui.row();
            ui.button('Beep', ['beep'], () => { app.beep(); out().show('beep(): the system alert sound'); }, { primary: true });
            ui.button('Bounce', ['bounce'], () => { app.bounce(); out().show('bounce(): an informational request for attention'); });
            ui.button('Activate', ['activate'], () => { app.activate(); out().show('activate(): brought to the front'); });
            ui.button('Hide for 3 s', ['hide', 'unhide'], () => {
                app.hide();
                setTimeout(() => { app.unhide(); out().show('hide(), then unhide() three seconds later'); }, 3000);
            });
            ui.row();
            const url = ui.input('URL', 'https://example.org/');
            ui.button('Open', ['openURL'], () => { app.openURL(url.value, false); out().show('openURL("' + url.value + '", false)'); });
            ui.button('In background', ['openURL'], () => { app.openURL(url.value, true); out().show('openURL("' + url.value + '", true): this window stays in front'); });
            ui.row();
            const program = ui.input('Application name or path', '');
            ui.button('Launch', ['launch'], () => {
                if (!program.value.trim()) {
                    out().show('Type an application name or path first.', 'launch');
                    return;
                }
                app.launch(program.value.trim());
                out().show('launch("' + program.value.trim() + '")');
            });
            ui.row();
            const agent = ui.input('User agent', 'PontisDemo/1.0');
            ui.button('Set user agent', ['setUserAgent'], () => {
                const before = navigator.userAgent;
                app.setUserAgent(agent.value);
                out().show({ before, after: navigator.userAgent, note: 'applies to later requests' }, 'setUserAgent');
            });
            ui.row();
            ui.button('Check for updates', ['checkForUpdates'], () => { app.checkForUpdates(); out().show('checkForUpdates(): the updater decides what to show'); });
            ui.button('Quit…', ['terminate'], () => {
                if (window.confirm('Quit the Pontis demo?'))
                    app.terminate();
                else
                    out().show('Quit cancelled.');
            });
            ui.output();
        },
    });

    card({
        id: 'system',
        title: 'Folders & input',
        api: 'Pontis.homePath · idleTime · droppedFiles …',
        requires: 'Pontis',
        blurb: 'Read-only facts of this user and this application.',
        service: root,
        build(ui, app) {
            const names = ['applicationPath', 'resourcePath', 'documentsPath', 'downloadsPath', 'libraryPath', 'homePath', 'tempPath'];
            const table = ui.block('facts');
            const read = (name) => { try { return app[name]; } catch (e) { return undefined; } };
            function fillFacts() {
                table.textContent = '';
                for (const name of names) {
                    const row = el('div', 'fact');
                    const value = read(name);
                    row.append(el('span', 'fact-key', name), el('span', 'fact-value', value === undefined ? '—' : String(value)));
                    row.title = value === undefined ? '' : String(value);
                    table.appendChild(row);
                }
            }
            fillFacts();
            const idle = ui.block('idle');
            function tick() {
                const seconds = read('idleTime');
                idle.textContent = typeof seconds === 'number'
                    ? 'Idle for ' + seconds.toFixed(1) + ' s — move the mouse to reset'
                    : 'idleTime is not available';
            }
            tick();
            setInterval(tick, 1000);
            ui.row();
            ui.button('Credentials & flags', ['@consumerKey'], () => {
                const secret = read('consumerSecret');
                ui.out.show({
                    consumerKey: read('consumerKey'),
                    // A secret stays off the screen: only whether one is configured.
                    consumerSecret: typeof secret === 'string' && secret ? '•••• (' + secret.length + ' characters, hidden)' : '(none)',
                    debugSync: read('debugSync'),
                }, 'Deployment settings');
            });
            ui.button('Refresh folders', ['@homePath'], () => { fillFacts(); ui.out.show('Folders read again.'); });
            const drop = ui.block('dropzone');
            drop.textContent = 'Drop files here';
            drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
            drop.addEventListener('dragleave', () => drop.classList.remove('over'));
            drop.addEventListener('drop', (e) => {
                e.preventDefault();
                drop.classList.remove('over');
                ui.out.show(read('droppedFiles'), 'droppedFiles (handed over by the shell)');
            });
            ui.output();
            ui.quiet('folders', () => { fillFacts(); ui.out.show({ idleTime: read('idleTime'), debugSync: read('debugSync'), droppedFiles: read('droppedFiles') }, 'idleTime, debugSync, droppedFiles'); });
        },
    });

    card({
        id: 'window',
        title: 'Window',
        api: 'Pontis.Window',
        blurb: 'Place, size and state of this window. Screen coordinates count up from the bottom-left corner.',
        service: () => root() && root().Window,
        build(ui, win) {
            const out = () => ui.out;
            ui.row();
            ui.button('Move to 100, 100', ['move'], () => { win.move(100, 100); out().show('move(100, 100)'); });
            ui.button('900 × 600', ['resize'], () => { win.resize(900, 600, false); out().show('resize(900, 600, false): the top edge stays'); });
            ui.button('1024 × 700 centred', ['resize'], () => { win.resize(1024, 700, true); out().show('resize(1024, 700, true): the centre stays'); });
            ui.row();
            ui.button('Maximize', ['maximize'], () => { win.maximize(); out().show('maximize()'); });
            ui.button('Restore', ['restore'], () => { win.restore(); out().show('restore(): back to the frame before maximize()'); });
            ui.button('Minimize', ['minimize'], () => { win.minimize(); out().show('minimize()'); });
            ui.button('Full screen', ['toggleFullscreen'], () => { win.toggleFullscreen(); out().show('toggleFullscreen()'); });
            ui.row();
            ui.button('Fixed size', ['disableResize'], () => { win.disableResize(); out().show('disableResize(): the user cannot resize or zoom'); });
            ui.button('Resizable', ['enableResize'], () => { win.enableResize(); out().show('enableResize()'); });
            ui.button('Inspector', ['showInspector'], () => { win.showInspector(); out().show('showInspector()'); });
            ui.row();
            const title = ui.input('Window title', 'Pontis Demo');
            ui.button('Set title', ['title'], () => { win.title(title.value); out().show('title("' + title.value + '")'); });
            ui.row();
            ui.button('Write to the log', ['NSLog'], () => {
                const text = 'Pontis demo: 100% of this line reaches the log, %@ and %d included';
                win.NSLog(text);
                out().show(text, 'NSLog(text)');
            });
            ui.button('Where?', ['@x'], () => where());
            function where() {
                out().show({ x: win.x, y: win.y, isMaximized: win.isMaximized, note: 'x and y tell where the window was when the page started' }, 'x, y, isMaximized');
            }
            ui.output();
            ui.quiet('where', () => { if (resolve(win, '@x')) where(); });
        },
    });

    card({
        id: 'sidebar',
        title: 'Sidebar & print',
        api: 'Pontis.Window.showSidebar · print …',
        requires: 'Pontis.Window',
        blurb: 'The translucent sidebar behind the page (shown when the window is wider than 900 points) and printing.',
        service: () => root() && root().Window,
        build(ui, win) {
            const out = () => ui.out;
            let on = false;
            function showStrip() {
                document.documentElement.classList.toggle('sidebar-on', on && window.innerWidth > 900);
            }
            window.addEventListener('resize', showStrip);
            ui.row();
            ui.button('Show sidebar', ['showSidebar'], () => { win.showSidebar(); on = true; showStrip(); out().show('showSidebar(): the page leaves its left edge clear'); }, { primary: true });
            ui.button('Hide', ['hideSidebar'], () => { win.hideSidebar(); on = false; showStrip(); out().show('hideSidebar()'); });
            ui.row();
            for (const width of [160, 240]) {
                ui.button('Width ' + width, ['setSidebarWidth'], () => {
                    win.setSidebarWidth(width);
                    document.documentElement.style.setProperty('--sidebar-w', width + 'px');
                    out().show('setSidebarWidth(' + width + ')');
                });
            }
            ui.button('Day', ['setSidebarColor'], () => { win.setSidebarColor('day'); out().show('setSidebarColor("day")'); });
            ui.button('Night', ['setSidebarColor'], () => { win.setSidebarColor('night'); out().show('setSidebarColor("night")'); });
            ui.row();
            ui.button('Print…', ['print'], () => { win.print(); out().show('print(): the page prints as a centred column; the Events card tells when the sheet is done'); });
            ui.output();
        },
    });

    card({
        id: 'context',
        title: 'Context menu',
        api: 'Pontis.Window.showContextMenu',
        requires: 'Pontis.Window',
        blurb: 'A native pop-up menu described by the page; the chosen entry comes back as JSON.',
        service: () => root() && root().Window,
        build(ui, win) {
            const entries = [
                { title: 'Open', id: 1 },
                { title: 'Keep in sync', id: 2, checked: true },
                { separator: true },
                { title: 'Not now', id: 3, disabled: true },
                { title: 'More', submenu: [
                    { title: 'Nested entry', id: 'nested' },
                    { title: 'Deeper', submenu: [{ title: 'Deepest entry', id: 'deepest' }] },
                ] },
                { separator: true },
                { title: 'Quotes \' " and a \\ backslash', id: 'quotes' },
            ];
            let chosen = false;
            function show(location) {
                chosen = false;
                ui.out.show(location ? 'Menu open at ' + JSON.stringify(location) + '…' : 'Menu open…');
                if (location)
                    win.showContextMenu(entries, location);
                else
                    win.showContextMenu(entries);
            }
            ui.row();
            ui.button('At the pointer', ['showContextMenu'], () => show(), { primary: true });
            ui.button('Under this button', ['showContextMenu'], (event) => {
                const rect = event.currentTarget.getBoundingClientRect();
                // "top" is measured below a 24-point title bar allowance.
                show({ left: Math.round(rect.left), top: Math.max(0, Math.round(rect.bottom) - 24) });
            });
            const zone = ui.block('dropzone');
            zone.textContent = 'Or right-click here';
            if (resolve(win, 'showContextMenu')) {
                zone.addEventListener('contextmenu', (e) => {
                    e.preventDefault();
                    ui.run('right-click', () => show());
                });
            }
            ui.output();
            // The close call and the choice may come in either order; a
            // choice is what stays on show.
            window.addEventListener('demo-context-menu', (/** @type {CustomEvent} */ e) => {
                if (e.detail) {
                    chosen = true;
                    ui.out.show(e.detail.entry || e.detail.text, 'Chosen entry (as JSON from the shell)');
                } else if (!chosen) {
                    ui.out.show('The menu closed without a choice.', 'clickedContextMenu()');
                }
            });
        },
    });

    card({
        id: 'popup',
        title: 'Pop-up window',
        api: 'Pontis.Window.open · close',
        requires: 'Pontis.Window',
        blurb: 'One secondary window with a page of its own and its own Pontis namespace.',
        service: () => root() && root().Window,
        build(ui, win) {
            ui.row();
            ui.button('Open pop-up', ['open'], () => {
                const width = 440;
                const height = 320;
                const left = Math.max(0, Math.round(window.screenX + 80));
                // Screen coordinates grow upward from the bottom of the primary screen.
                const bottom = Math.max(0, Math.round(screen.height - (window.screenY + 110) - height));
                const options = { url: 'public/popup.html', width, height, left, bottom };
                win.open(options);
                ui.out.show(options, 'open(options) — a second call only brings it forward');
            }, { primary: true });
            ui.button('Close', ['close'], () => { win.close(); ui.out.show('close()'); });
            ui.button('resizePopup', ['resizePopup'], () => { win.resizePopup(520, 380); ui.out.show('resizePopup(520, 380): declared by the shell, no effect is promised'); });
            ui.output();
        },
    });

    // The main menu outlives page loads, so a Demo menu left by an earlier
    // load is taken out before a new one goes in.
    let demoMenuState = 'not built';
    function removeDemoMenu(menu) {
        let removed = 0;
        let previous = null;
        for (let i = 0; i < 8; i++) {
            const old = menu.getItem('Demo');
            // The same item again means it could not be taken out.
            if (!old || old === previous)
                break;
            old.remove();
            previous = old;
            removed++;
        }
        return removed;
    }
    function buildDemoMenu(menu) {
        removeDemoMenu(menu);
        const top = menu.addItem({ label: 'Demo' });
        const sub = top.submenu || top.addSubmenu('Demo');
        const clicked = (label) => () => log('callback', 'Demo \u25b8 ' + label, 'menu item clicked');
        sub.addItem({ label: 'Say hello', keys: 'cmd+shift+h' }, clicked('Say hello'));
        let checked = false;
        const check = sub.addItem({ label: 'Check me' }, () => {
            checked = !checked;
            check.setChecked(checked);
            log('callback', 'Demo \u25b8 Check me', checked ? 'checked' : 'unchecked');
        });
        let enabled = true;
        const toggler = sub.addItem({ label: 'Disable the next item' }, () => {
            enabled = !enabled;
            target.enable(enabled);
            toggler.setLabel(enabled ? 'Disable the next item' : 'Enable the next item');
            log('callback', 'Demo \u25b8 toggle', 'next item ' + (enabled ? 'enabled' : 'disabled'));
        });
        const target = sub.addItem({ label: 'Sometimes disabled' }, clicked('Sometimes disabled'));
        sub.addSeparator();
        const more = sub.addItem({ label: 'More' });
        more.addSubmenu('More').addItem({ label: 'Nested item' }, clicked('More \u25b8 Nested item'));
        let renames = 0;
        const rename = sub.addItem({ label: 'Rename me' }, () => {
            renames++;
            rename.setLabel('Renamed ' + renames + (renames === 1 ? ' time' : ' times'));
            log('callback', 'Demo \u25b8 Rename me', 'now "' + rename.getLabel() + '"');
        });
        demoMenuState = 'built';
        return top;
    }

    card({
        id: 'menu',
        title: 'Menu',
        api: 'Pontis.Menu',
        blurb: 'The application menu. This page adds a "Demo" menu whose items log to the Events card.',
        service: () => root() && root().Menu,
        build(ui, menu) {
            ui.row();
            ui.button('Rebuild Demo menu', ['addItem', 'getItem'], () => {
                const top = buildDemoMenu(menu);
                ui.out.show('Demo menu ' + (top ? 'added: "' + top.getLabel() + '"' : 'not added'));
            }, { primary: true });
            ui.button('Remove it', ['getItem'], () => { const n = removeDemoMenu(menu); demoMenuState = 'removed'; ui.out.show(n + ' Demo menu(s) removed'); });
            ui.row();
            ui.button('List the menu', ['@menuItems'], () => list());
            ui.button('Find "Demo"', ['getItem'], () => {
                const item = menu.getItem('Demo');
                ui.out.show(item ? { label: item.getLabel(), enabled: item.enabled, hasSubmenu: !!item.submenu } : undefined, 'getItem("Demo")');
            });
            ui.button('Key of "cmd+shift+s"', [], () => {
                const ctor = menu.constructor;
                if (!ctor || typeof ctor.getKeyFromString !== 'function') {
                    ui.out.show('getKeyFromString is not available', 'Menu.getKeyFromString');
                    return;
                }
                ui.out.show('"' + ctor.getKeyFromString('cmd+shift+s') + '"', 'Pontis.Menu.constructor.getKeyFromString("cmd+shift+s")');
            });
            function list() {
                const items = menu.menuItems;
                const labels = Array.isArray(items) ? items.map((item) => item && typeof item.getLabel === 'function' ? item.getLabel() : '?') : items;
                ui.out.show({ menuItems: labels, demoMenu: demoMenuState, note: 'menuItems is the list taken when the menu was first wrapped' }, 'Pontis.Menu.menuItems');
            }
            ui.output();
            ui.quiet('list', () => { if (resolve(menu, '@menuItems')) list(); });
            // The native menu is no part of the first screen.
            if (resolve(menu, 'addItem') && resolve(menu, 'getItem')) {
                afterFirstFrame(() => ui.run('build the Demo menu', () => {
                    buildDemoMenu(menu);
                    ui.out.show('The "Demo" menu is in the application menu; its items log to the Events card.', 'Ready');
                }));
            }
        },
    });

    card({
        id: 'statusitem',
        title: 'Status item',
        api: 'Pontis.StatusItem',
        configured: 'StatusItem',
        blurb: 'An icon in the system status area, with a click callback or a menu.',
        service: () => root() && root().StatusItem,
        build(ui, si) {
            const images = { image: 'public/img/status.png', alternateImage: 'public/img/status-alt.png' };
            ui.row();
            ui.button('Show item', ['create'], () => {
                si.create(Object.assign({ title: 'Pontis' }, images));
                ui.out.show('create({title, image, alternateImage}): a click sends "statusItemClick" until a callback is given');
            }, { primary: true });
            ui.button('With callback', ['create'], () => {
                si.create(Object.assign({ title: 'Pontis', titleFontSize: 13 }, images, {
                    onClick: () => log('callback', 'StatusItem onClick', 'the status item was clicked'),
                }));
                ui.out.show('create({…, onClick}): clicks call the function from now on');
            });
            ui.row();
            ui.button('Attach a menu', ['Menu.create'], () => {
                const menu = root().Menu.create('Pontis Demo', 'statusbar');
                menu.addItem({ label: 'Say hello' }, () => log('callback', 'Status menu \u25b8 Say hello', 'clicked'));
                menu.addItem({ label: 'Beep' }, () => { const app = root(); if (app && typeof app.beep === 'function') app.beep(); log('callback', 'Status menu \u25b8 Beep', 'clicked'); });
                menu.addSeparator();
                menu.addItem({ label: 'Bring the window forward' }, () => { const app = root(); if (app && typeof app.activate === 'function') app.activate(); });
                si.menu = menu;
                ui.out.show('menu = Pontis.Menu.create("Pontis Demo", "statusbar") with 3 items; assign again after each create()');
            });
            ui.row();
            const title = ui.input('Title', 'Pontis \u2022 3');
            ui.button('Set title', ['@title'], () => { si.title = title.value; ui.out.show('title = "' + title.value + '"'); });
            ui.output();
        },
    });

    card({
        id: 'dock',
        title: 'Dock badge',
        api: 'Pontis.Dock',
        configured: 'Dock',
        blurb: 'A short text on the application icon.',
        service: () => root() && root().Dock,
        build(ui, dock) {
            ui.row();
            const text = ui.input('Badge', '3', { small: true });
            ui.button('Add badge', ['addBadge'], () => { dock.addBadge(text.value); read(); }, { primary: true });
            ui.button('Remove', ['removeBadge'], () => { dock.removeBadge(); read(); });
            ui.button('Read', ['@badge'], () => read());
            function read() { ui.out.show(dock.badge, 'badge'); }
            ui.output();
            ui.quiet('badge', () => { if (resolve(dock, '@badge')) read(); });
        },
    });

    card({
        id: 'defaults',
        title: 'Preferences',
        api: 'Pontis.Defaults',
        configured: 'Defaults',
        blurb: 'Typed preferences kept under the prefix Pontis_. Every change also arrives as "userDefaultsChanged".',
        service: () => root() && root().Defaults,
        build(ui, defaults) {
            ui.row();
            const key = ui.input('Key', 'greeting');
            const type = ui.select(['string', 'int', 'bool', 'float', 'url', 'object'], 'string');
            ui.row();
            const value = ui.input('Value', 'Hello, Pontis');
            // The field holds text; give each type the kind of value a page would pass.
            function typed() {
                const text = value.value;
                switch (type.value) {
                case 'int':
                case 'float': return Number(text);
                case 'bool': return text === 'true' || text === '1' || text === 'yes';
                case 'object': try { return JSON.parse(text); } catch (e) { return { text }; }
                default: return text;
                }
            }
            ui.row();
            ui.button('Set', ['set'], () => {
                const v = typed();
                defaults.set(key.value, v, type.value);
                ui.out.show({ passed: v, type: type.value, readBack: defaults.get(key.value, type.value) },
                    type.value === 'object' ? 'set(): "object" is read-only, nothing was written' : 'set(key, value, type)');
            }, { primary: true });
            ui.button('Get', ['get'], () => {
                const v = defaults.get(key.value, type.value);
                ui.out.show({ value: v === undefined ? '(undefined)' : v, kind: typeof v }, 'get("' + key.value + '", "' + type.value + '")');
            });
            ui.button('Remove', ['remove'], () => { defaults.remove(key.value); ui.out.show('remove("' + key.value + '")'); });
            ui.button('List all', ['@defaults'], () => list());
            function list() { ui.out.show(defaults.defaults, 'defaults (keys keep their prefix)'); }
            ui.output();
            ui.quiet('set and read', () => {
                if (!resolve(defaults, 'set') || !resolve(defaults, 'get')) {
                    list();
                    return;
                }
                defaults.set('demoVisits', (defaults.get('demoVisits', 'int') || 0) + 1, 'int');
                ui.out.show({ demoVisits: defaults.get('demoVisits', 'int'), all: defaults.defaults }, 'set("demoVisits", n + 1, "int"), then get');
            });
        },
    });

    card({
        id: 'file',
        title: 'Files',
        api: 'Pontis.File',
        configured: 'File',
        blurb: 'Whole-file reads and writes as text, JSON or bytes; copies, moves and folders.',
        service: () => root() && root().File,
        build(ui, file) {
            const folder = base();
            ui.row();
            const path = ui.input('Path', folder + '/note.txt');
            const jsonPath = folder + '/note.json';
            const bytesPath = folder + '/bytes.bin';
            const after = (label) => () => ui.out.show(label + ' — the callback was called', 'write');
            ui.row();
            ui.button('Create folder', ['createDirectory', 'exists'], () => { file.createDirectory(folder); ui.out.show({ folder, exists: file.exists(folder) }, 'createDirectory'); });
            ui.button('Exists?', ['exists'], () => ui.out.show(file.exists(path.value), 'exists("' + path.value + '")'));
            ui.button('Write text', ['write'], () => file.write(path.value, 'Written by the Pontis demo at ' + new Date().toLocaleString() + '\n', 'string', after('Text written')), { primary: true });
            ui.button('Read text', ['read'], () => ui.out.show(file.read(path.value, 'string'), 'read(path, "string")'));
            ui.button('Write JSON', ['write'], () => file.write(jsonPath, { demo: true, written: new Date().toISOString(), list: [1, 2, 3] }, 'json', after(jsonPath)));
            ui.button('Read JSON', ['read'], () => ui.out.show(file.read(jsonPath, 'json'), 'read(note.json, "json")'));
            ui.button('Write bytes', ['write'], () => file.write(bytesPath, btoa('Pontis'), 'image', after('6 bytes from Base64 "' + btoa('Pontis') + '"')));
            ui.button('Read as hex', ['read'], () => ui.out.show(file.read(bytesPath, 'image'), 'read(bytes.bin, "image") — "506f6e746973" is Pontis'));
            ui.button('Background read', ['readFileAsyncWithCallback'], () => {
                const started = path.value;
                file.readFileAsyncWithCallback(started, (bytes) => {
                    const list = Array.isArray(bytes) ? bytes : [];
                    ui.out.show({ bytes: list.length, first: list.slice(0, 12) }, 'readFileAsyncWithCallback');
                    log('callback', 'File.readFileAsyncWithCallback', list.length + ' bytes of ' + started);
                });
                ui.out.show('Reading in the background…');
            });
            ui.button('Copy to .copy', ['copy', 'exists'], () => {
                file.copy(path.value, path.value + '.copy');
                ui.out.show({ copy: path.value + '.copy', exists: file.exists(path.value + '.copy'), note: 'an existing copy is left as it is' }, 'copy');
            });
            ui.button('Move .copy to .moved', ['move', 'exists'], () => {
                file.move(path.value + '.copy', path.value + '.moved');
                ui.out.show({ moved: file.exists(path.value + '.moved'), copyLeft: file.exists(path.value + '.copy') }, 'move');
            });
            ui.button('Prune demo folder', ['write', 'cleanFolderLeaveCount', 'createDirectory', 'exists'], () => {
                // Only a folder this card makes itself is pruned.
                const prune = folder + '/prune';
                file.createDirectory(prune);
                const names = ['1.txt', '2.txt', '3.txt', '4.txt', '5.txt'];
                let i = 0;
                ui.out.show('Writing five files, oldest first…');
                (function next() {
                    if (i < names.length) {
                        file.write(prune + '/' + names[i], 'file ' + (i + 1), 'string', () => {});
                        i++;
                        setTimeout(next, 40);
                        return;
                    }
                    file.cleanFolderLeaveCount(prune, 2);
                    const left = names.filter((n) => file.exists(prune + '/' + n));
                    ui.out.show({ kept: left, expected: ['4.txt', '5.txt'] }, 'cleanFolderLeaveCount(prune, 2)');
                })();
            });
            ui.button('Clipboard image', ['imageFromClipboardSize'], () => ui.out.show(file.imageFromClipboardSize() + ' bytes of PNG (0: no image on the clipboard)', 'imageFromClipboardSize'));
            ui.output();
            ui.quiet('write and read', () => {
                if (!resolve(file, 'write') || !resolve(file, 'read'))
                    return;
                if (resolve(file, 'createDirectory'))
                    file.createDirectory(folder);
                file.write(path.value, 'Written by the Pontis demo tour\n', 'string', () => {});
                ui.out.show({ path: path.value, readBack: file.read(path.value, 'string'), exists: resolve(file, 'exists') ? file.exists(path.value) : '(exists not available)' }, 'write, then read');
            });
        },
    });

    card({
        id: 'digest',
        title: 'File digests',
        api: 'Pontis.File.getFileHash',
        requires: 'Pontis.File',
        configured: 'File',
        blurb: 'MD5 of a file\u2019s whole content, streamed, on this thread or in the background.',
        service: () => root() && root().File,
        build(ui, file) {
            const sentence = 'The quick brown fox jumps over the lazy dog';
            const known = '9e107d9d372bb6826bd81d3542a419d6';
            const foxPath = base() + '/fox.txt';
            function check() {
                if (resolve(file, 'createDirectory'))
                    file.createDirectory(base());
                file.write(foxPath, sentence, 'string', () => {});
                const digest = file.getFileHash(foxPath);
                ui.out.show({ digest, published: known, matches: digest === known }, 'MD5 of "' + sentence + '"');
            }
            ui.row();
            ui.button('Check a known text', ['write', 'getFileHash'], check, { primary: true });
            ui.row();
            const path = ui.input('File to hash', trimSlash(root().resourcePath) + '/public/index.html');
            ui.row();
            ui.button('MD5', ['getFileHash'], () => ui.out.show(file.getFileHash(path.value), 'getFileHash — undefined when the file cannot be read'));
            ui.button('In background', ['getFileHashAsyncWithCallback'], () => {
                const target = path.value;
                const sync = resolve(file, 'getFileHash') ? file.getFileHash(target) : undefined;
                file.getFileHashAsyncWithCallback(target, (digest) => {
                    ui.out.show({ background: digest, sameAsSync: digest === sync }, 'getFileHashAsyncWithCallback');
                    log('callback', 'File.getFileHashAsyncWithCallback', String(digest));
                });
                ui.out.show('Hashing in the background…');
            });
            ui.button('Missing file', ['getFileHash'], () => ui.out.show(file.getFileHash(base() + '/no-such-file'), 'getFileHash of a missing file'));
            ui.output();
            ui.quiet('known text', () => {
                if (resolve(file, 'write') && resolve(file, 'getFileHash'))
                    check();
            });
        },
    });

    card({
        id: 'dialog',
        title: 'Open & save panels',
        api: 'Pontis.Dialog',
        configured: 'Dialog',
        blurb: 'The platform\u2019s panels. The answer arrives only when the user confirms; a cancel calls nothing.',
        service: () => root() && root().Dialog,
        build(ui, dialog) {
            const answered = (label) => (value) => { ui.out.show(value, label); log('callback', 'Dialog: ' + label, describe(value)); };
            ui.row();
            ui.button('Open files…', ['openDialog'], () => {
                dialog.openDialog({ files: true, multiple: true, callback: answered('chosen files') });
                ui.out.show('Waiting for the panel…');
            }, { primary: true });
            ui.button('Choose a folder…', ['openDialog'], () => {
                dialog.openDialog({ directories: true, callback: answered('chosen folder') });
                ui.out.show('Waiting for the panel…');
            });
            ui.button('Save as…', ['saveDialog'], () => {
                const app = root();
                const options = {
                    title: 'Save a note',
                    prompt: 'Save note',
                    message: 'The demo writes a short text file where you choose.',
                    filename: 'pontis-note.txt',
                    createDirs: true,
                    allowedTypes: ['txt'],
                    callback: (result) => {
                        answered('save panel')(result);
                        const file = app.File;
                        if (result && result.filePath && file && typeof file.write === 'function')
                            file.write(result.filePath, 'Saved from the Pontis demo.\n', 'string', () => log('callback', 'File.write', result.filePath));
                    },
                };
                if (app.documentsPath)
                    options.directory = fileURL(app.documentsPath);
                dialog.saveDialog(options);
                ui.out.show('Waiting for the sheet…');
            });
            ui.output();
        },
    });

    card({
        id: 'task',
        title: 'Programs',
        api: 'Pontis.Task',
        configured: 'Task',
        blurb: 'Runs one program at a time in the background and hands its status and output to a callback.',
        service: () => root() && root().Task,
        build(ui, task) {
            const running = ui.block('running');
            function showRunning() {
                let busy = false;
                try { busy = !!task.isRunning; } catch (e) { busy = false; }
                running.textContent = busy ? 'isRunning: true' : 'isRunning: false';
                running.classList.toggle('busy', busy);
            }
            showRunning();
            function run(path, args, label) {
                const t = task.create(path, (result) => {
                    const shown = { status: result && result.status, stdOut: result && result.stdOut };
                    ui.out.show(shown, label + ' ended');
                    log('callback', 'Task ' + label, 'status ' + shown.status);
                    setTimeout(showRunning, 0);
                }) || task;
                t.arguments = args;
                t.pipeOutput = true;
                t.launch();
                ui.out.show(path + ' ' + args.join(' ') + '\nlaunched…');
                setTimeout(showRunning, 50);
            }
            const exists = (p) => { const file = root().File; return !file || typeof file.exists !== 'function' || file.exists(p); };
            ui.row();
            ui.button('echo', ['create', 'launch'], () => run('/bin/echo', ['Hello', 'from', 'Pontis'], 'echo'), { primary: true });
            ui.button('uname -a', ['create', 'launch'], () => run(exists('/usr/bin/uname') ? '/usr/bin/uname' : '/bin/uname', ['-a'], 'uname'));
            ui.button('exit 3', ['create', 'launch'], () => run('/bin/sh', ['-c', 'exit 3'], 'sh -c "exit 3"'));
            ui.row();
            ui.button('sleep 30', ['create', 'launch'], () => run('/bin/sleep', ['30'], 'sleep 30'));
            ui.button('Terminate', ['terminate'], () => { task.terminate(); ui.out.show('terminate(): the program gets the termination signal (status 15)'); setTimeout(showRunning, 100); });
            ui.button('Missing program', ['create', 'launch'], () => {
                run('/no/such/program', [], 'missing');
                ui.out.show('No callback will come: the shell logs "Problem Running Task" instead.', '/no/such/program');
            });
            ui.output();
            ui.quiet('echo', () => {
                if (resolve(task, 'create') && resolve(task, 'launch'))
                    run('/bin/echo', ['Hello', 'from', 'Pontis'], 'echo');
            });
        },
    });

    card({
        id: 'notify',
        title: 'Notifications',
        api: 'Pontis.notify · Pontis.Notify',
        blurb: 'User notifications or an alert sheet. Pontis keeps a list of what it posted; Pontis.Notify posts without one.',
        service: root,
        build(ui, app) {
            let count = 0;
            let lastId = null;
            ui.row();
            const title = ui.input('Title', 'Hello from Pontis');
            ui.row();
            const content = ui.input('Text', 'This notification came from the demo page.');
            function list() {
                const records = app.notifications;
                ui.out.show(Array.isArray(records)
                    ? records.map((r) => ({ id: r.id, title: r.title, sentOn: r.sentOn instanceof Date ? r.sentOn.toLocaleTimeString() : r.sentOn }))
                    : records, 'Pontis.notifications');
            }
            function post(extra) {
                count++;
                lastId = 'demo-' + count;
                app.notify(Object.assign({ id: lastId, title: title.value, content: content.value, subtitle: 'Pontis demo' }, extra));
                list();
            }
            ui.row();
            ui.button('Notify', ['notify'], () => post({}), { primary: true });
            ui.button('Silent', ['notify'], () => post({ sound: false }));
            ui.button('Sheet', ['notify'], () => { app.notify({ type: 'sheet', title: title.value, content: content.value }); ui.out.show('An alert sheet on the window; nothing is recorded.'); });
            ui.row();
            ui.button('Close last', ['closeNotification'], () => { if (lastId) app.closeNotification(lastId); list(); });
            ui.button('Close all', ['closeNotification'], () => { app.closeNotification('*'); list(); });
            ui.button('List', ['@notifications'], () => list());
            ui.row();
            ui.button('Via Notify', ['Notify.notify'], () => {
                app.Notify.notify({ title: title.value, content: content.value, subtitle: 'through Pontis.Notify' });
                ui.out.show('Pontis.Notify.notify(): posted; Pontis.notifications does not change');
            });
            ui.button('Notify.close("*")', ['Notify.close'], () => { app.Notify.close('*'); ui.out.show('Pontis.Notify.close("*")'); });
            ui.output();
            ui.quiet('list', () => { if (resolve(app, '@notifications')) list(); });
        },
    });

    card({
        id: 'clipboard',
        title: 'Clipboard',
        api: 'Pontis.Clipboard',
        configured: 'Clipboard',
        blurb: 'Plain text, or text with an HTML form of the same content.',
        service: () => root() && root().Clipboard,
        build(ui, clipboard) {
            ui.row();
            const text = ui.input('Text', 'Copied by the Pontis demo');
            ui.row();
            ui.button('Copy', ['copy'], () => { clipboard.copy(text.value); ui.out.show('copy("' + text.value + '")'); }, { primary: true });
            ui.button('Copy with HTML', ['copyTextAndHTML'], () => {
                const html = '<b>' + text.value.replace(/&/g, '&amp;').replace(/</g, '&lt;') + '</b>';
                clipboard.copyTextAndHTML(text.value, html);
                ui.out.show({ text: text.value, html }, 'copyTextAndHTML');
            });
            ui.button('Paste', ['paste'], () => paste());
            function paste() { ui.out.show(clipboard.paste(), 'paste() — the empty string when there is no text'); }
            ui.output();
            ui.quiet('paste', () => { if (resolve(clipboard, 'paste')) paste(); });
        },
    });

    card({
        id: 'sound',
        title: 'Sound',
        api: 'Pontis.Sound',
        configured: 'Sound',
        blurb: 'A sound file of the bundle or a sound the system knows by name; a callback when it ends.',
        service: () => root() && root().Sound,
        build(ui, sound) {
            function finished(label) {
                const done = (name) => {
                    let current = false;
                    try { current = sound.cb === done; } catch (e) { current = false; }
                    ui.out.show({ name, cbDuringCallback: current ? 'this function' : describe(sound.cb) }, label + ' finished');
                    log('callback', 'Sound ' + label, 'finished: ' + name);
                };
                return done;
            }
            ui.row();
            ui.button('Play chime.wav', ['play'], () => { sound.play('public/sounds/chime.wav', finished('chime.wav')); ui.out.show('Playing public/sounds/chime.wav…'); }, { primary: true });
            ui.button('Play chime.mp3', ['play'], () => { sound.play('public/sounds/chime.mp3', finished('chime.mp3')); ui.out.show('Playing public/sounds/chime.mp3 (any format GStreamer decodes)…'); });
            ui.button('Without callback', ['play'], () => { sound.play('public/sounds/chime.wav'); ui.out.show('Playing; nothing is called at the end.'); });
            ui.row();
            const name = ui.select(['Glass', 'Ping', 'Basso', 'Submarine', 'complete', 'bell', 'message', 'dialog-information']);
            ui.button('Play system sound', ['playSystem'], () => { sound.playSystem(name.value, finished(name.value)); ui.out.show('playSystem("' + name.value + '")…'); });
            ui.output();
        },
    });

    card({
        id: 'fonts',
        title: 'Fonts',
        api: 'Pontis.Fonts',
        configured: 'Fonts',
        blurb: 'Installed fonts and families, a family\u2019s members, and line heights as the text system sets them.',
        service: () => root() && root().Fonts,
        build(ui, fonts) {
            const preview = ui.block('preview');
            preview.textContent = 'Pack my box with five dozen liquor jugs.';
            function families() {
                const list = fonts.availableFontFamilies();
                ui.out.show(Array.isArray(list) ? { count: list.length, first: list.slice(0, 14) } : list, 'availableFontFamilies()');
            }
            ui.row();
            ui.button('Families', ['availableFontFamilies'], families, { primary: true });
            ui.button('Fonts', ['availableFonts'], () => {
                const list = fonts.availableFonts();
                ui.out.show(Array.isArray(list) ? { count: list.length, first: list.slice(0, 10) } : list, 'availableFonts()');
            });
            ui.row();
            const family = ui.input('Family', 'DejaVu Sans');
            ui.button('Members', ['availableMembersOfFontFamily'], () => {
                preview.style.fontFamily = '"' + family.value.replace(/"/g, '') + '", system-ui';
                const members = fonts.availableMembersOfFontFamily(family.value);
                ui.out.show(Array.isArray(members)
                    ? members.map((m) => (Array.isArray(m) ? m[1] + '  ' + m[0] + '  ' + m[2] + '/' + m[3] : format(m))).join('\n') || '(no members)'
                    : members, 'Members: style, PostScript name, weight/traits');
            });
            ui.row();
            const fontName = ui.input('Font name', 'DejaVuSans');
            const size = ui.input('Size', '14', { small: true, type: 'number' });
            ui.button('Line height', ['getLineHeight'], () => {
                const points = parseFloat(size.value) || 12;
                const height = fonts.getLineHeight(fontName.value, points);
                preview.style.fontSize = points + 'px';
                if (typeof height === 'number' && height > 0)
                    preview.style.lineHeight = height + 'px';
                ui.out.show(height, 'getLineHeight("' + fontName.value + '", ' + points + ')');
            });
            ui.output();
            ui.quiet('families', () => { if (resolve(fonts, 'availableFontFamilies')) families(); });
        },
    });

    card({
        id: 'links',
        title: 'Links',
        api: 'lorvex: · lorvexdev: · lorvexbrisel:',
        requires: 'Pontis.openURL',
        blurb: 'Links of the shell\u2019s own schemes: a sign-in answer goes to app.auth.callbackOAuth, a JSON action shows or hides the window. They arrive when the system routes these schemes to Pontis.',
        service: root,
        build(ui, app) {
            ui.row();
            ui.button('Send a sign-in link', ['openURL'], () => {
                const link = 'lorvex://oauth?oauth_token=demo+token&oauth_verifier=42';
                app.openURL(link, true);
                ui.out.show(link + '\n→ the Events card shows app.auth.callbackOAuth when it arrives', 'openURL');
            }, { primary: true });
            ui.button('Hide for 3 s by links', ['openURL'], () => {
                const hide = 'lorvex:' + encodeURIComponent(JSON.stringify({ action: 'hide_window' }));
                const show = 'lorvex:' + encodeURIComponent(JSON.stringify({ action: 'show_window' }));
                app.openURL(hide, true);
                setTimeout(() => app.openURL(show, true), 3000);
                ui.out.show(hide + '\n' + show, 'openURL, three seconds apart');
            });
            ui.output();
        },
    });

    // ---- header, events and the tour ------------------------------------------

    const status = document.getElementById('status');
    const summary = document.getElementById('summary');
    const app = root();
    if (!app) {
        status.textContent = 'Running without the native shell: open this page in Pontis to try the services.';
    } else {
        status.textContent = 'Connected to the native shell \u2014 try any card; native events appear on the right.';
    }
    // What works comes first; services this shell lacks gather at the end.
    const ordered = cards.filter((c) => !c.section.classList.contains('missing'))
        .concat(cards.filter((c) => c.section.classList.contains('missing')));
    for (const c of ordered)
        toc.appendChild(c.chip);

    // Cards go into one or two columns, each to the shorter one, so the
    // columns end close together; laid out again only when the count changes.
    // The first screen is laid out once with nothing measured: the first half
    // of the cards starts the first column and the rest the second (a page
    // too narrow for two stacks them, style.css), and only the first few of
    // each column are in the page when it loads: the rest join below them
    // once it has been drawn. Cards stay in the column they appeared in.
    const shownFirst = 3;
    function placeCards(columnOf, count, shown) {
        cardsRoot.textContent = '';
        const columns = [];
        for (let i = 0; i < count; i++)
            columns.push(cardsRoot.appendChild(el('div', 'column')));
        const rest = [];
        ordered.forEach((c, i) => (shown(i) ? columns[columnOf[i]].appendChild(c.section) : rest.push(() => columns[columnOf[i]].appendChild(c.section))));
        return () => rest.forEach((append) => append());
    }
    const half = Math.ceil(ordered.length / 2);
    const firstColumnOf = ordered.map((c, i) => (i < half ? 0 : 1));
    const showRest = placeCards(firstColumnOf, 2, (i) => (i < half ? i : i - half) < shownFirst);
    // All columns are as wide, so every card is measured in the first one, in
    // one pass: the page is laid out once, not once per card.
    function layoutCards() {
        const count = cardsRoot.clientWidth >= 600 ? 2 : 1;
        if (Number(cardsRoot.dataset.columns) === count)
            return;
        cardsRoot.dataset.columns = String(count);
        placeCards(ordered.map(() => 0), count, () => true);
        const heights = ordered.map((c) => c.section.offsetHeight);
        const gap = parseFloat(getComputedStyle(cardsRoot.children[0]).rowGap) || 0;
        const filled = Array.from({ length: count }, () => -gap);
        placeCards(heights.map((height) => {
            let shortest = 0;
            for (let k = 1; k < count; k++) {
                if (filled[k] < filled[shortest])
                    shortest = k;
            }
            filled[shortest] += gap + height;
            return shortest;
        }), count, () => true);
    }
    afterFirstFrame(() => {
        showRest();
        if (cardsRoot.clientWidth >= 600)
            cardsRoot.dataset.columns = '2';
        else
            layoutCards();
        window.addEventListener('resize', layoutCards);
    });
    const ready = cards.filter((c) => !c.section.classList.contains('missing')).length;
    summary.textContent = ready + ' of ' + cards.length + ' services ready';

    const list = document.getElementById('event-list');
    function showEntry(entry) {
        const item = el('li', 'ev ev-' + entry.kind);
        const time = el('time', '', entry.time.toLocaleTimeString());
        const name = el('span', 'ev-name', entry.name);
        const meta = el('div', 'ev-meta');
        meta.appendChild(time);
        if (entry.detail)
            meta.appendChild(el('span', 'ev-detail', entry.detail));
        item.append(el('span', 'ev-kind', entry.kind), name, meta);
        list.insertBefore(item, list.firstChild);
        while (list.childNodes.length > 120)
            list.removeChild(list.lastChild);
        const empty = list.querySelector('.ev-empty');
        if (empty)
            empty.remove();
    }
    function showEmpty() {
        list.textContent = '';
        list.appendChild(el('li', 'ev-empty', 'Nothing yet. Resize the window, use the Demo menu or switch applications.'));
    }
    showEmpty();
    for (const entry of demo.entries())
        showEntry(entry);
    demo.onLog(showEntry);
    document.getElementById('clear-events').addEventListener('click', () => { demo.clear(); showEmpty(); });

    const tour = /** @type {HTMLButtonElement} */ (document.getElementById('tour'));
    tour.disabled = !app || quietSteps.length === 0;
    tour.addEventListener('click', () => {
        tour.disabled = true;
        let i = 0;
        (function step() {
            for (const c of cards)
                c.section.classList.remove('touring');
            if (i >= quietSteps.length) {
                tour.disabled = false;
                log('callback', 'tour', quietSteps.length + ' quiet calls made');
                return;
            }
            const current = quietSteps[i++];
            current.entry.section.classList.add('touring');
            current.run();
            setTimeout(step, 180);
        })();
    });
})();
