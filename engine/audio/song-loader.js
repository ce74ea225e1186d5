// Fetches and decodes one song's music into the one-song cache, reporting each load's state.
import { ac, decodeAudio } from './context.js';

export let songBuf = null;
export let songBufKey = null;
export const loadState = { err: false, reqId: null };
// Told (state, song) as a load goes 'loading', then 'ready' or 'error'.
/** @type {(state: string, song: object) => void} */
let report = () => {};

export function onLoadState(fn) {
    report = fn;
}

export function cacheSong(id, buf) {
    songBuf = buf;
    songBufKey = id;
}

export const isCached = (song) => !!songBuf && songBufKey === song.id;

// Empties the cache and returns the loader to idle: results still in flight are dropped.
export function forgetSong() {
    songBuf = null;
    songBufKey = null;
    loadState.err = false;
    loadState.reqId = null;
}

export function preloadSong(song, cb) {
    const done = cb || (() => {});
    if (isCached(song)) {
        done(null, songBuf);
        return;
    }
    if (!ac) {
        done('noctx');
        return;
    }
    if (songBufKey !== null) cacheSong(null, null);
    const fail = (kind) => {
        loadState.err = true;
        report('error', song);
        done(kind);
    };
    if (!song.audio) {
        fail('nodata');
        return;
    }
    loadState.err = false;
    report('loading', song);
    loadState.reqId = song.id;
    const current = () => loadState.reqId === song.id;
    fetch(song.audio, { cache: 'force-cache' })
        .then((r) => {
            if (!r.ok) throw new Error('status ' + r.status);
            return r.arrayBuffer();
        })
        .then(
            (bytes) => {
                if (!current()) return;
                decodeAudio(ac, bytes).then(
                    (buf) => {
                        if (!current()) return;
                        cacheSong(song.id, buf);
                        loadState.err = false;
                        report('ready', song);
                        done(null, buf);
                    },
                    () => {
                        if (current()) fail('decode');
                    },
                );
            },
            () => {
                if (current()) fail('fetch');
            },
        );
}
