// Best score per song and difficulty, kept in browser storage shared by all pages.
import { S } from './state.js';
import { accRounded, gradeOf, DIFF_NAMES } from './grades.js';
import { salvageJson } from './salvage.js';
import { registerHooks } from './debug.js';
import { storeText, writeLocal as write } from './durable-store.js';

export const BEST_KEY = 'veloxa.best.v1';
// Where a store whose text does not read back whole, or holds a damaged record about to be
// replaced, is copied before anything is written.
const BACKUP_KEY = 'veloxa.best.v1.backup';
const MAX_SCORE = 1000000;

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const inRange = (v, lo, hi) => typeof v === 'number' && v >= lo && v <= hi;

// A record the rule and the panel can use; any other (hand-edited, damaged) counts as absent.
export const isBestRecord = (r) =>
    isRecord(r) &&
    Number.isInteger(r.score) &&
    inRange(r.score, 0, MAX_SCORE) &&
    inRange(r.acc, 0, 100) &&
    Number.isSafeInteger(r.miss) &&
    r.miss >= 0;

// The store as far as its text reads. `backup` is the text to copy aside before a write when it
// did not read back whole.
function readText(text) {
    let v;
    try {
        v = JSON.parse(text);
    } catch {
        v = salvageJson(text);
        return { store: isRecord(v) ? v : {}, backup: text };
    }
    // A missing entry and JSON null hold nothing to lose.
    if (v === null) return { store: {}, backup: null };
    return isRecord(v) ? { store: v, backup: null } : { store: {}, backup: text };
}

// `readable` is false when storage would not even be read.
function readStore() {
    let text;
    try {
        text = globalThis.localStorage.getItem(BEST_KEY);
    } catch {
        return { text: null, store: {}, backup: null, readable: false };
    }
    return { text, ...readText(text), readable: true };
}

export const loadBestAll = () => readStore().store;

export function getBest(id, diff) {
    const bySong = loadBestAll()[id];
    const rec = isRecord(bySong) ? bySong[diff] : null;
    return isBestRecord(rec) ? rec : null;
}

export function isBetter(rec, old) {
    if (!old) return true;
    if (rec.score !== old.score) return rec.score > old.score;
    return rec.acc > old.acc;
}

const recordAt = (store, id, diff) => (isRecord(store[id]) ? store[id][diff] : undefined);

// Whether the run was better, whether local storage took it (`saved`: a refused write is not a
// record) and a promise of whether it is on disk (`durable`).
export function saveBest(song, diff) {
    const { text, store, backup, readable } = readStore();
    const rec = {
        score: S.score,
        acc: accRounded(),
        grade: gradeOf(S.score),
        fc: S.counts.miss === 0,
        miss: S.counts.miss,
    };
    const found = recordAt(store, song.id, diff);
    const old = isBestRecord(found) ? found : null;
    if (!isBetter(rec, old)) return { better: false, saved: false, durable: Promise.resolve(false) };
    const bySong = isRecord(store[song.id]) ? store[song.id] : {};
    bySong[diff] = rec;
    store[song.id] = bySong;
    // A damaged record about to be replaced goes aside with the text that holds it.
    const aside = backup ?? (found !== undefined && !old ? text : null);
    // Storage that cannot be read is not written over, nor is a damaged text that cannot be copied aside.
    if (!readable || (aside !== null && !write(BACKUP_KEY, aside))) {
        return { better: true, saved: false, durable: Promise.resolve(false) };
    }
    const { local, durable } = storeText(BEST_KEY, JSON.stringify(store));
    return { better: true, saved: local, durable };
}

// The local store with every record of the durable copy that is better than its own put in;
// the local text unchanged when none is.
export function mergeBest(localText, durableText) {
    const local = readText(localText);
    const { store: copy } = readText(durableText);
    let changed = false;
    let damaged = false;
    for (const [id, bySong] of Object.entries(copy)) {
        // Parsed text may name "__proto__": assigning it would change the store's prototype.
        if (!isRecord(bySong) || id === '__proto__') continue;
        for (const [diff, rec] of Object.entries(bySong)) {
            if (!Object.hasOwn(DIFF_NAMES, diff)) continue;
            const mine = recordAt(local.store, id, diff);
            if (!isBestRecord(rec) || (isBestRecord(mine) && !isBetter(rec, mine))) continue;
            if (!isRecord(local.store[id])) local.store[id] = {};
            local.store[id][diff] = rec;
            changed = true;
            damaged ||= mine !== undefined && !isBestRecord(mine);
        }
    }
    if (!changed) return localText;
    // A local text that did not read back whole, or a damaged record, is kept aside first.
    const aside = local.backup ?? (damaged ? localText : null);
    if (aside !== null && !write(BACKUP_KEY, aside)) return localText;
    return JSON.stringify(local.store);
}

registerHooks({ getBest });
