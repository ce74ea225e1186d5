// A small IndexedDB: one database of plain object stores, each request answered in a later task.
// `hold` keeps transactions from completing until `release()`; `fail` aborts each one. The page
// keeps its open database, so each install resets the one fake rather than making another.
let pending = 0;
const later = (fn) => {
    pending++;
    setTimeout(() => {
        pending--;
        fn();
    }, 0);
};
// Resolves once every answer the fake owes has been given (held transactions excepted).
const settle = async () => {
    do await new Promise((resolve) => setTimeout(resolve, 0));
    while (pending > 0);
};
let db = null;

function request(result) {
    const req = { result };
    later(() => req.onsuccess?.());
    return req;
}

const handle = {
    createObjectStore: (name) => db.stores.set(name, new Map()),
    close() {},
    transaction(name, mode, options = {}) {
        const state = db;
        state.durabilities.push(options.durability);
        if (!state.stores.has(name)) state.stores.set(name, new Map());
        const data = state.stores.get(name);
        const staged = [];
        const tx = {
            objectStore: () => ({
                put: (value, key) => staged.push(() => data.set(key, structuredClone(value))),
                get: (key) => request(structuredClone(data.get(key))),
            }),
        };
        const end = () => {
            if (state.fail) return tx.onabort?.();
            for (const apply of staged) apply();
            tx.oncomplete?.();
        };
        // Completion comes after the answers to the requests made in the same task.
        later(() => later(() => (state.hold ? state.held.push(end) : end())));
        return tx;
    },
};

export function installIndexedDb({ hold = false, fail = false, records = {} } = {}) {
    db = { hold, fail, durabilities: [], held: [], stores: new Map([['records', new Map(Object.entries(records))]]) };
    db.records = () => db.stores.get('records');
    const own = db;
    db.release = () => own.held.splice(0).forEach((end) => end());
    db.settle = settle;
    globalThis.indexedDB = {
        open() {
            const req = { result: handle };
            later(() => req.onsuccess?.());
            return req;
        },
    };
    return db;
}
