// Best score per song and difficulty, kept in browser storage shared by all pages.
import { S } from './state.js';
import { accRounded, gradeOf } from './grades.js';
import { salvageJson } from './salvage.js';

const BEST_KEY = 'veloxa.best.v1';
// Where a store whose text does not read back whole is copied before anything is written.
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

// The store as far as it reads. `backup` is the text to copy aside before a write when it did
// not read back whole; `readable` is false when storage would not even be read.
function readStore() {
    let text;
    try {
        text = globalThis.localStorage.getItem(BEST_KEY);
    } catch {
        return { store: {}, backup: null, readable: false };
    }
    let v;
    try {
        v = JSON.parse(text);
    } catch {
        v = salvageJson(text);
        return { store: isRecord(v) ? v : {}, backup: text, readable: true };
    }
    // A missing entry and JSON null hold nothing to lose.
    if (v === null) return { store: {}, backup: null, readable: true };
    return isRecord(v) ? { store: v, backup: null, readable: true } : { store: {}, backup: text, readable: true };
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

function write(key, text) {
    try {
        globalThis.localStorage.setItem(key, text);
        return true;
    } catch {
        return false;
    }
}

// Whether the run was better, and whether it is really kept: a refused write is not a record.
export function saveBest(song, diff) {
    const { store, backup, readable } = readStore();
    const rec = {
        score: S.score,
        acc: accRounded(),
        grade: gradeOf(S.score),
        fc: S.counts.miss === 0,
        miss: S.counts.miss,
    };
    const bySong = isRecord(store[song.id]) ? store[song.id] : {};
    const old = isBestRecord(bySong[diff]) ? bySong[diff] : null;
    if (!isBetter(rec, old)) return { better: false, saved: false };
    bySong[diff] = rec;
    store[song.id] = bySong;
    // Storage that cannot be read is not written over, nor is a damaged text that cannot be copied aside.
    const saved = readable && (backup === null || write(BACKUP_KEY, backup)) && write(BEST_KEY, JSON.stringify(store));
    return { better: true, saved };
}
