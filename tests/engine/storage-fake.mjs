// An in-memory stand-in for the page's key-value storage; `broken` makes every call throw.
export function installStorage() {
    const data = new Map();
    const store = {
        broken: false,
        getItem(k) {
            if (store.broken) throw new Error('storage unavailable');
            return data.has(k) ? data.get(k) : null;
        },
        setItem(k, v) {
            if (store.broken) throw new Error('storage unavailable');
            data.set(k, String(v));
        },
        removeItem(k) {
            data.delete(k);
        },
        clear() {
            data.clear();
            store.broken = false;
        },
    };
    globalThis.localStorage = store;
    return store;
}
