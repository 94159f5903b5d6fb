// The conversions' side in each page context, evaluated once per context
// before any page script runs (bridge/context_data.cpp keeps what it
// answers on the context's anchor). The tape's kinds are named kind<Name>
// here; the build puts their codes in their place from bridge/tape_kinds.def,
// the list bridge/convert.cpp reads the tape by.
//
// Functions owned by native objects live in an ephemeron table keyed by the
// owner's script object: alive exactly as long as that object, never a
// root, so a page that drops a command and its callbacks frees both. The
// built-ins are captured before any page script runs.
(function () {
    const WeakMapCtor = WeakMap, MapCtor = Map, apply = Reflect.apply;
    const keysOf = Object.keys, tagOf = Object.prototype.toString, isArray = Array.isArray, global = globalThis;
    const Float64Ctor = Float64Array, typedSet = Object.getPrototypeOf(Float64Array.prototype).set;
    const protoOf = Object.getPrototypeOf, objectPrototype = Object.prototype, define = Object.defineProperty;
    // What the page may hand over as data; anything else (the window, DOM
    // nodes, other host objects) is refused by the conversions.
    const dataTags = { __proto__: null };
    for (const name of ['Object', 'Array', 'Arguments', 'Error', 'Boolean', 'Number', 'String', 'Int8Array', 'Uint8Array',
        'Uint8ClampedArray', 'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array', 'Float64Array'])
        dataTags['[object ' + name + ']'] = true;
    const wmGet = WeakMap.prototype.get, wmSet = WeakMap.prototype.set;
    const mGet = Map.prototype.get, mSet = Map.prototype.set, mDelete = Map.prototype.delete;
    const mClear = Map.prototype.clear;
    let owners = new WeakMapCtor();
    // What one reading needs and hands back to the native side; kept for the
    // next reading once the native side has marked it free. Its maps have
    // their methods as own properties: no array per call, and nothing the
    // page changes on the prototype is reached.
    let spareKit = null;
    function ownMethods(map) {
        define(map, 'get', { __proto__: null, value: mGet });
        define(map, 'set', { __proto__: null, value: mSet });
        define(map, 'clear', { __proto__: null, value: mClear });
        return map;
    }
    function makeKit() {
        return { __proto__: null, tape: new Float64Ctor(256), tapeCapacity: 256, lengths: new Float64Ctor(64), lengthCapacity: 64,
            keyTexts: ownMethods(new MapCtor()), visits: ownMethods(new MapCtor()), free: false };
    }
    function keepKit(kit, textLength) {
        kit.keyTexts.clear();
        kit.visits.clear();
        // What a large reading needed is not kept.
        if (kit.tapeCapacity <= 65536 && kit.lengthCapacity <= 65536 && textLength <= 1 << 20)
            spareKit = kit;
    }
    return {
        hold(owner, id, fn) {
            let slots = apply(wmGet, owners, [owner]);
            if (!slots) { slots = new MapCtor(); apply(wmSet, owners, [owner, slots]); }
            apply(mSet, slots, [id, fn]);
        },
        held(owner, id) {
            const slots = apply(wmGet, owners, [owner]);
            return slots ? apply(mGet, slots, [id]) : undefined;
        },
        drop(owner, id) {
            const slots = apply(wmGet, owners, [owner]);
            if (slots) apply(mDelete, slots, [id]);
        },
        reset() { owners = new WeakMapCtor(); },
        // A page value read in one pass for the conversions: a tape of
        // numbers (kinds, numbers, counts, indices), the texts it names and
        // the objects the native side decides on (its own objects, dates,
        // functions, host objects). A data object reached again with no cycle
        // below it is named by the number of its first reading, but counts
        // as if read again. Null when the value is over the budget.
        flatten(root, ours, brand, maxParts, maxUnits, maxDepth, maxLength) {
            const kit = spareKit !== null && spareKit.free ? spareKit : makeKit();
            spareKit = null;
            kit.free = false;
            let tape = kit.tape, capacity = kit.tapeCapacity, at = 0;
            // Short texts go into one string, in order, with their lengths
            // beside them; a long one is read on its own (-1).
            const texts = { __proto__: null }, hosts = { __proto__: null };
            let packed = '', lengths = kit.lengths, lengthCapacity = kit.lengthCapacity;
            const keyTexts = kit.keyTexts, visits = kit.visits;
            let textCount = 0, hostCount = 0, nodeCount = 0, again = false;
            let parts = 0, units = 0, depth = 0, cut = false, height = 0;
            const over = { __proto__: null };
            function put(x) {
                if (at === capacity) {
                    const bigger = new Float64Ctor(2 * capacity);
                    apply(typedSet, bigger, [tape]);
                    tape = bigger;
                    capacity *= 2;
                }
                tape[at++] = x;
            }
            function spend(count, length) {
                parts += count;
                units += length;
                if (parts > maxParts || units > maxUnits) throw over;
            }
            function key(name) {
                let index = keyTexts.get(name);
                if (index === undefined) {
                    index = text(name);
                    keyTexts.set(name, index);
                }
                return index;
            }
            function text(string) {
                if (textCount === lengthCapacity) {
                    const bigger = new Float64Ctor(2 * lengthCapacity);
                    apply(typedSet, bigger, [lengths]);
                    lengths = bigger;
                    lengthCapacity *= 2;
                }
                if (string.length <= 4096) {
                    packed += string;
                    lengths[textCount] = string.length;
                } else {
                    texts[textCount] = string;
                    lengths[textCount] = -1;
                }
                return textCount++;
            }
            function host(object) {
                put(kindHost);
                put(hostCount);
                hosts[hostCount++] = object;
            }
            function value(v) {
                spend(1, 0);
                switch (typeof v) {
                case 'boolean': put(v ? kindTrue : kindFalse); return;
                case 'number': put(kindNumber); put(v); return;
                case 'string': spend(0, v.length); put(kindString); put(text(v)); return;
                case 'object': if (v === null) put(kindNull); else object(v); return;
                case 'function': host(v); return;
                default: put(kindUndefined);
                }
            }
            function object(o) {
                const array = isArray(o);
                // A plain object is data unless it is one of the native side's.
                let notData = false;
                if (!array) {
                    const proto = protoOf(o);
                    notData = o === global || (proto === objectPrototype ? o[brand] === true
                        : dataTags[apply(tagOf, o, [])] !== true || ours(o));
                }
                if (notData) {
                    host(o);
                    return;
                }
                let visit = visits.get(o);
                if (visit === undefined) {
                    visit = { __proto__: null, busy: false, reusable: false, node: -1, parts: 0, units: 0, height: 0 };
                    visits.set(o, visit);
                } else if (visit.busy) {
                    // A value that contains itself is cut where it comes round again.
                    cut = true;
                    put(kindUndefined);
                    return;
                } else if (visit.reusable && depth + visit.height <= maxDepth) {
                    // This reach already paid for one part.
                    spend(visit.parts - 1, visit.units);
                    if (visit.height > height) height = visit.height;
                    again = true;
                    put(kindAgain);
                    put(visit.node);
                    return;
                }
                if (depth >= maxDepth) {
                    cut = true;
                    put(kindUndefined);
                    return;
                }
                const partsBefore = parts - 1, unitsBefore = units, outerCut = cut, outerHeight = height;
                cut = false;
                height = 0;
                visit.busy = true;
                depth++;
                if (array) {
                    let length = (+o.length) >>> 0;
                    if (length > maxLength) length = maxLength;
                    put(kindArray);
                    put(length);
                    for (let i = 0; i < length; i++) value(o[i]);
                } else {
                    const keys = keysOf(o), count = keys.length;
                    put(kindObject);
                    put(count);
                    for (let i = 0; i < count; i++) {
                        const name = keys[i];
                        spend(1, name.length);
                        put(key(name));
                        value(o[name]);
                    }
                }
                depth--;
                visit.busy = false;
                // Only a part without cycles is the same wherever it is
                // reached: one with a cut keeps members that, reached from
                // inside the cycle elsewhere, are cut there.
                visit.reusable = !cut;
                visit.parts = parts - partsBefore;
                visit.units = units - unitsBefore;
                visit.height = height + 1;
                visit.node = nodeCount++;
                cut = cut || outerCut;
                height = outerHeight > visit.height ? outerHeight : visit.height;
            }
            try {
                value(root);
            } catch (e) {
                kit.tape = tape;
                kit.tapeCapacity = capacity;
                kit.lengths = lengths;
                kit.lengthCapacity = lengthCapacity;
                kit.texts = kit.hosts = kit.packed = null;
                kit.free = true;
                keepKit(kit, 0);
                if (e === over) return null;
                throw e;
            }
            kit.tape = tape;
            kit.tapeCapacity = capacity;
            kit.length = at;
            kit.texts = texts;
            kit.packed = packed;
            kit.lengths = lengths;
            kit.lengthCapacity = lengthCapacity;
            kit.textCount = textCount;
            kit.hosts = hosts;
            kit.again = again;
            keepKit(kit, packed.length);
            return kit;
        }
    };
})()
