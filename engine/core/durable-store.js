// Copies of the stored records in a store whose writes are on disk once they complete.
// Local storage stays the one the game reads; the browser commits it to disk seconds after a
// write, so a browser that dies meanwhile loses it. IndexedDB with strict durability does not.

const DB_NAME = 'veloxa';
const DB_STORE = 'records';
// When each key was last saved, kept beside the keys themselves: at page start the younger copy
// of a key wins, so a write lost by either store is made good from the other.
const STAMPS_KEY = 'veloxa.durable.v1';
// A store that neither answers nor fails (a blocked open) must not hold a write or the page start.
const DEADLINE_MS = 3000;

let dbPromise = null;

function withDeadline(promise) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('durable store timed out')), DEADLINE_MS);
        promise.then(
            (v) => {
                clearTimeout(timer);
                resolve(v);
            },
            (e) => {
                clearTimeout(timer);
                reject(e);
            },
        );
    });
}

function openDb() {
    if (dbPromise) return dbPromise;
    dbPromise = new Promise((resolve, reject) => {
        const req = globalThis.indexedDB.open(DB_NAME, 1);
        req.onupgradeneeded = () => req.result.createObjectStore(DB_STORE);
        req.onsuccess = () => {
            const db = req.result;
            // A newer page asking for another version gets the store; this page opens it afresh.
            db.onversionchange = () => {
                db.close();
                dbPromise = null;
            };
            resolve(db);
        };
        req.onerror = () => reject(req.error);
        req.onblocked = () => reject(new Error('durable store blocked'));
    });
    dbPromise.catch(() => (dbPromise = null));
    return dbPromise;
}

// Runs one transaction; resolves to what `body` left in `out.value` once it is complete.
function transact(mode, body) {
    return withDeadline(
        openDb().then(
            (db) =>
                new Promise((resolve, reject) => {
                    const tx = db.transaction(DB_STORE, mode, { durability: 'strict' });
                    const out = {};
                    body(tx.objectStore(DB_STORE), out);
                    tx.oncomplete = () => resolve(out.value);
                    tx.onerror = () => reject(tx.error);
                    tx.onabort = () => reject(tx.error);
                }),
        ),
    );
}

function readStamps() {
    try {
        const v = JSON.parse(globalThis.localStorage.getItem(STAMPS_KEY) ?? '{}');
        return v !== null && typeof v === 'object' ? v : {};
    } catch {
        return {};
    }
}

// Whether local storage took the text.
export function writeLocal(key, text) {
    try {
        globalThis.localStorage.setItem(key, text);
        return true;
    } catch {
        return false;
    }
}

function setStamp(key, stamp) {
    const stamps = readStamps();
    stamps[key] = stamp;
    writeLocal(STAMPS_KEY, JSON.stringify(stamps));
}

// Resolves to whether the text is on disk; never rejects.
function putDurable(key, text, stamp) {
    try {
        return transact('readwrite', (store) => store.put({ text, stamp }, key)).then(
            () => true,
            () => false,
        );
    } catch {
        return Promise.resolve(false);
    }
}

let lastStamp = 0;
// Strictly increasing within a page, so two saves in one millisecond still order.
const nextStamp = () => (lastStamp = Math.max(Date.now(), lastStamp + 1));

// Saves a key in both stores. `local` tells whether local storage took it; `durable` resolves
// to whether the durable copy is on disk.
export function storeText(key, text) {
    const stamp = nextStamp();
    const local = writeLocal(key, text);
    if (local) setStamp(key, stamp);
    return { local, durable: putDurable(key, text, stamp) };
}

// Which text a key keeps at page start, from its local text and stamp and its durable entry
// ({ text, stamp } or undefined). `merge`, where given, joins the two texts instead (best
// scores: the better record of each song wins, whichever copy is younger).
export function keptText(local, localStamp, durable, merge) {
    if (!durable || typeof durable.text !== 'string') return local;
    if (merge) return merge(local, durable.text);
    if (local === null || (Number(durable.stamp) || 0) > (Number(localStamp) || 0)) return durable.text;
    return local;
}

function readDurable(keys) {
    try {
        return transact('readonly', (store, out) => {
            out.value = new Map();
            for (const key of keys) {
                const req = store.get(key);
                req.onsuccess = () => out.value.set(key, req.result);
            }
        });
    } catch {
        return Promise.reject(new Error('no durable store'));
    }
}

// Page start: each key missing from local storage, or older (or, with a merge, worse) than its
// durable copy, is put back from it; a key the durable store lacks or holds older is copied to
// it. Resolves to whether local storage was changed; never rejects.
export function restoreDurable(keys, merges = {}) {
    return readDurable(keys).then(
        (entries) => {
            const stamps = readStamps();
            let changed = false;
            for (const key of keys) {
                let local;
                try {
                    local = globalThis.localStorage.getItem(key);
                } catch {
                    return false;
                }
                const durable = entries.get(key);
                const kept = keptText(local, stamps[key], durable, merges[key]);
                if (kept === null) continue;
                if (kept !== local && writeLocal(key, kept)) {
                    changed = true;
                    if (durable && kept === durable.text) setStamp(key, durable.stamp);
                }
                if (!durable || kept !== durable.text) storeText(key, kept);
            }
            return changed;
        },
        () => false,
    );
}
