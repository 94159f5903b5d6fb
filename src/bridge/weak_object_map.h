#pragma once

// The engine's weak map from native pointers to script objects (declared in
// its JSWeakObjectMapRefPrivate.h and exported by every build of
// JavaScriptCore; the public C API has no weak reference). An entry answers
// null as soon as the collector has found its object dead, at the end of
// marking, long before the engine lazily sweeps the object's cell and runs
// its finalizer; a cache kept in it never hands out a dead object. The map
// belongs to its global object and goes with it.

#include <JavaScriptCore/JavaScript.h>

extern "C" {
typedef struct OpaqueJSWeakObjectMap* JSWeakObjectMapRef;
typedef void (*JSWeakMapDestroyedCallback)(JSWeakObjectMapRef map, void* data);
JS_EXPORT JSWeakObjectMapRef JSWeakObjectMapCreate(JSContextRef, void* data, JSWeakMapDestroyedCallback);
JS_EXPORT void JSWeakObjectMapSet(JSContextRef, JSWeakObjectMapRef, void* key, JSObjectRef);
JS_EXPORT JSObjectRef JSWeakObjectMapGet(JSContextRef, JSWeakObjectMapRef, void* key);
JS_EXPORT void JSWeakObjectMapRemove(JSContextRef, JSWeakObjectMapRef, void* key);
}
