// Result music: three looping media elements outside the audio graph.
import { mediaById } from '../core/dom.js';
import { SETTINGS } from '../core/settings.js';
import { END_MAP } from './sound-sets.js';

const END_VOLUME = 0.62;

// The elements play outside the audio graph, so the player's volumes are applied here.
const endVolume = () => END_VOLUME * SETTINGS.masterVol * SETTINGS.musicVol;

export function endEl(k) {
    return Object.hasOwn(END_MAP, k) ? mediaById(END_MAP[k]) : null;
}

export function stopEndMusic() {
    for (const k of Object.keys(END_MAP)) {
        const el = endEl(k);
        if (!el) continue;
        try {
            el.pause();
            el.currentTime = 0;
        } catch {
            // A player that cannot be reset stays as it is.
        }
    }
}

export function startEndMusic() {
    stopEndMusic();
    const el = endEl(SETTINGS.endSet);
    if (!el) return;
    try {
        el.loop = true;
        el.volume = endVolume();
        el.currentTime = 0;
        const p = el.play();
        if (p) p.catch(() => {});
    } catch {
        // Silence is the fallback for music that cannot play.
    }
}

// A volume changed while the music plays takes effect at once.
export function refreshEndVolume() {
    for (const k of Object.keys(END_MAP)) {
        const el = endEl(k);
        if (el) el.volume = endVolume();
    }
}
