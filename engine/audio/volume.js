// The player's master and music volumes, applied to the audio graph and to the result music.
import { SETTINGS } from '../core/settings.js';
import { registerHooks } from '../core/debug.js';
import { ac, master, musicBus, hitBus, setVolumes } from './context.js';
import { endEl, refreshEndVolume } from './end-music.js';

export function applyVolumes() {
    setVolumes(SETTINGS.masterVol, SETTINGS.musicVol);
    refreshEndVolume();
}

// What the graph and the result players hold now, for the tests.
function levels() {
    const gain = (node) => (ac && node ? node.gain.value : null);
    return {
        master: gain(master),
        music: gain(musicBus),
        hits: gain(hitBus),
        end: endEl('milthm')?.volume ?? null,
    };
}

registerHooks({ levels });
