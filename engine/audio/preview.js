// A song's preview on the select screen: its cached music from the preview point, faded in and out.
// It plays on the music bus at a little over half the music's level.
import { ac, musicBus, guard } from './context.js';
import { MUSIC_LEVEL } from './music.js';

const PREVIEW_LEVEL = 0.6 * MUSIC_LEVEL;
const FADE_IN = 0.5;
const FADE_OUT = 0.4;

let node = null;
let gain = null;

export function startPreview(buf, at) {
    stopPreview();
    if (!ac || !musicBus || !buf) return;
    guard(() => {
        const now = ac.currentTime;
        const src = ac.createBufferSource();
        src.buffer = buf;
        const g = ac.createGain();
        g.gain.setValueAtTime(0, now);
        g.gain.linearRampToValueAtTime(PREVIEW_LEVEL, now + FADE_IN);
        src.connect(g);
        g.connect(musicBus);
        src.start(now, Math.max(0, Math.min(at, buf.duration)));
        node = src;
        gain = g;
    });
}

export function stopPreview() {
    if (!node) return;
    const src = node;
    const g = gain;
    node = null;
    gain = null;
    guard(() => {
        const now = ac.currentTime;
        g.gain.cancelScheduledValues(now);
        g.gain.setValueAtTime(g.gain.value, now);
        g.gain.linearRampToValueAtTime(0, now + FADE_OUT);
        src.onended = () => guard(() => g.disconnect());
        src.stop(now + FADE_OUT);
    });
}
