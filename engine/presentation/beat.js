// The beat pulse that makes the scene breathe with the music.
import { S, DEFAULT_BEAT } from '../core/state.js';

export function beatPulse(st) {
    if (st < 0) return 0.3;
    const b = S.beat || DEFAULT_BEAT;
    const off = S.beatOff || 0;
    const ph = (((st - off) % b) + b) % b;
    return Math.exp((-3.6 * ph) / b);
}
