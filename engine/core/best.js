// Best score per song and difficulty, kept in browser storage shared by all pages.
import { S } from './state.js';
import { accRounded, gradeOf } from './grades.js';

const BEST_KEY = 'veloxa.best.v1';

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);

// Unreadable storage, bad JSON, null or anything but an object is an empty store.
export function loadBestAll() {
    try {
        const v = JSON.parse(globalThis.localStorage.getItem(BEST_KEY));
        return isRecord(v) ? v : {};
    } catch {
        return {};
    }
}

export function getBest(id, diff) {
    const bySong = loadBestAll()[id];
    const rec = isRecord(bySong) ? bySong[diff] : null;
    return isRecord(rec) ? rec : null;
}

export function isBetter(rec, old) {
    if (!old) return true;
    if (rec.score !== old.score) return rec.score > old.score;
    return rec.acc > old.acc;
}

export function saveBest(song, diff) {
    const store = loadBestAll();
    const rec = {
        score: S.score,
        acc: accRounded(),
        grade: gradeOf(S.score),
        fc: S.counts.miss === 0,
        miss: S.counts.miss,
    };
    const bySong = isRecord(store[song.id]) ? store[song.id] : {};
    const old = isRecord(bySong[diff]) ? bySong[diff] : null;
    if (!isBetter(rec, old)) return false;
    bySong[diff] = rec;
    store[song.id] = bySong;
    try {
        globalThis.localStorage.setItem(BEST_KEY, JSON.stringify(store));
    } catch {
        // A failed write is ignored; the run still counts as better.
    }
    return true;
}
