// Named moments that several modules react to: a judgement, a hold's end, a new audio context.
const listeners = new Map();

// A listener is held once per name, however often it is added.
export function on(name, fn) {
    if (!listeners.has(name)) listeners.set(name, new Set());
    listeners.get(name).add(fn);
}

export function off(name, fn) {
    listeners.get(name)?.delete(fn);
}

// Listeners run in the order they were added; a judgement emits several per frame, so the
// set is walked as it is, with no copy.
export function emit(name, ...args) {
    const set = listeners.get(name);
    if (!set) return;
    for (const fn of set) fn(...args);
}
