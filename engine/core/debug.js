// The page's global debug handles: the live run state and the test hooks.
import { S } from './state.js';
import { goHome } from './screens.js';
import { getBest } from './best.js';
import { finish } from './results.js';
import { ac, setT0 } from '../audio/context.js';
import { preloadSong } from '../audio/song-loader.js';
import { startMusic, stopMusic } from '../audio/music.js';
import { SONGS } from '../library/catalog.js';

const HOOKS = {};

// Each module registers the members it provides; the last registration of a name wins.
export function registerHooks(obj) {
    Object.defineProperties(HOOKS, Object.getOwnPropertyDescriptors(obj));
}

export function installDebugHandles() {
    registerHooks({
        goHome,
        get songs() {
            return SONGS;
        },
        preload: () => {
            if (SONGS.length) preloadSong(SONGS[0]);
        },
        getBest,
        startMusic,
        stopMusic,
        skip: (sec) => {
            if (ac) setT0(ac.currentTime - sec);
        },
        finishNow: () => finish(),
    });
    window.VELOXA = S;
    window.VELOXAT = HOOKS;
}
