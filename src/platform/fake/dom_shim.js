// The little of a browser page a fake page gives its scripts, evaluated in
// each new FakePage (platform/fake/fake_page.cpp, embedded at build time):
// event targets and events, a document with head and body elements,
// window, location, and a console whose lines the page keeps.
(function (g) {
    'use strict';
    function EventTarget() { Object.defineProperty(this, '__listeners', { value: {} }); }
    EventTarget.prototype.addEventListener = function (type, fn) {
        (this.__listeners[type] = this.__listeners[type] || []).push(fn);
    };
    EventTarget.prototype.removeEventListener = function (type, fn) {
        const list = this.__listeners[type] || [];
        const i = list.indexOf(fn);
        if (i >= 0) list.splice(i, 1);
    };
    function invoke(target, e) {
        e.currentTarget = target;
        for (const fn of (target.__listeners[e.type] || []).slice()) {
            try { typeof fn === 'function' ? fn.call(target, e) : fn.handleEvent(e); }
            catch (err) { g.__listenerErrors.push(String(err)); }
            if (e.__stopped) break;
        }
    }
    EventTarget.prototype.dispatchEvent = function (e) {
        e.target = this;
        invoke(this, e);
        // Events on the document bubble up to the window.
        if (e.bubbles && !e.__stopped && this === g.document) invoke(g, e);
        return !e.defaultPrevented;
    };

    function Event(type, init) {
        this.type = type === undefined ? '' : String(type);
        this.bubbles = !!(init && init.bubbles);
        this.cancelable = !!(init && init.cancelable);
        this.defaultPrevented = false;
        this.__stopped = false;
    }
    Event.prototype.initEvent = function (type, bubbles, cancelable) {
        this.type = String(type); this.bubbles = !!bubbles; this.cancelable = !!cancelable;
    };
    Event.prototype.preventDefault = function () { if (this.cancelable) this.defaultPrevented = true; };
    Event.prototype.stopPropagation = function () { this.__stopped = true; };
    function CustomEvent(type, init) {
        Event.call(this, type, init);
        this.detail = init && init.detail !== undefined ? init.detail : null;
    }
    CustomEvent.prototype = Object.create(Event.prototype);

    function Element(tag) {
        EventTarget.call(this);
        this.tagName = String(tag).toUpperCase();
        this.children = [];
        this.textContent = '';
        this.innerHTML = '';
        this.attributes = {};
        this.style = {};
    }
    Element.prototype = Object.create(EventTarget.prototype);
    Element.prototype.appendChild = function (child) { this.children.push(child); return child; };
    Element.prototype.setAttribute = function (k, v) { this.attributes[k] = String(v); };
    Element.prototype.getAttribute = function (k) { return k in this.attributes ? this.attributes[k] : null; };

    const document = new EventTarget();
    const head = new Element('head');
    const body = new Element('body');
    document.head = head;
    document.body = body;
    document.createEvent = function () { return new Event(''); };
    document.createElement = function (tag) { return new Element(tag); };
    document.createTextNode = function (text) { return { nodeType: 3, textContent: String(text) }; };
    document.getElementsByTagName = function (tag) {
        tag = String(tag).toLowerCase();
        return tag === 'head' ? [head] : tag === 'body' ? [body] : [];
    };

    EventTarget.call(g);
    for (const k of ['addEventListener', 'removeEventListener', 'dispatchEvent'])
        g[k] = EventTarget.prototype[k];
    g.window = g;
    g.self = g;
    g.document = document;
    g.Event = Event;
    g.CustomEvent = CustomEvent;
    g.location = { href: g.__pageURL };
    g.__listenerErrors = [];
    g.__consoleLines = [];
    g.console = { log: function () { g.__consoleLines.push(Array.prototype.map.call(arguments, String).join(' ')); } };
    g.console.info = g.console.warn = g.console.error = g.console.log;
})(this);
