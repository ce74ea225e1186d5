// Fetches and decodes one song's music into the one-song cache.
import { ac } from './context.js';
import { VIEW } from '../library/sort.js';
import { sel } from '../library/select.js';

export let songBuf = null;
export let songBufKey = null;
export const loadState = { err: false, reqId: null };

const PLAY_TEXT = {
    loading: '音频加载中…',
    error: '音频加载失败 · 重试',
    ready: '开始游玩',
};

export function setPlayBtn(state) {
    const btn = document.getElementById('playBtn');
    if (!btn) return;
    btn.disabled = state === 'loading';
    btn.textContent = PLAY_TEXT[state] || PLAY_TEXT.ready;
}

export function cacheSong(id, buf) {
    songBuf = buf;
    songBufKey = id;
}

// Empties the cache and returns the loader to idle: results still in flight are dropped.
export function forgetSong() {
    songBuf = null;
    songBufKey = null;
    loadState.err = false;
    loadState.reqId = null;
}

function decode(bytes) {
    // Both the promise form and the older callback form of the decoder.
    return new Promise((resolve, reject) => {
        const p = ac.decodeAudioData(bytes, resolve, reject);
        if (p && typeof p.then === 'function') p.then(resolve, reject);
    });
}

export function preloadSong(song, cb) {
    const done = cb || (() => {});
    if (songBuf && songBufKey === song.id) {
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
        setPlayBtn('error');
        done(kind);
    };
    if (!song.audio) {
        fail('nodata');
        return;
    }
    loadState.err = false;
    setPlayBtn('loading');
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
                decode(bytes).then(
                    (buf) => {
                        if (!current()) return;
                        cacheSong(song.id, buf);
                        loadState.err = false;
                        if (VIEW[sel.idx]?.id === song.id) setPlayBtn('ready');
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
