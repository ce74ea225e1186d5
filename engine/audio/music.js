// The charted song's music, started on the run clock.
import { ac, musicBus, t0, guard } from './context.js';
import { songBuf } from './song-loader.js';
import { stopEndMusic } from './end-music.js';
import { registerHooks } from '../core/debug.js';

let musicNode = null;
let musicGain = null;

export const MUSIC_LEVEL = 0.82;

export function startMusic() {
    stopMusic();
    stopEndMusic();
    if (!ac || !songBuf || !musicBus) return;
    guard(() => {
        musicNode = ac.createBufferSource();
        musicNode.buffer = songBuf;
        musicGain = ac.createGain();
        musicGain.gain.value = MUSIC_LEVEL;
        musicNode.connect(musicGain);
        musicGain.connect(musicBus);
    });
    // Song time 0 is the buffer's first sample.
    if (musicNode) guard(() => musicNode.start(t0, 0));
}

export function stopMusic() {
    if (musicNode) {
        const node = musicNode;
        guard(() => node.stop());
        guard(() => node.disconnect());
    }
    if (musicGain) {
        const gain = musicGain;
        guard(() => gain.disconnect());
    }
    musicNode = null;
    musicGain = null;
}

registerHooks({ startMusic, stopMusic });
