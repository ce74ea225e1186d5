// Adaptive quality: lowered one level whenever frames average above 25 ms, never raised.

export const Q = { level: 2, n: 0, acc: 0, avg: 16 };

export const DPR_CAP = [1.0, 1.2, 1.6];
export const STAR_COUNT = [30, 64, 64];

const SAMPLE = 50;
const SLOW_MS = 25;

// Returns true when the frame lowered the level: the canvas then needs resizing.
export function sampleFrame(raw) {
    // Long gaps (a hidden window) say nothing about drawing cost.
    if (raw >= 0.2) return false;
    Q.acc += raw;
    Q.n += 1;
    if (Q.n < SAMPLE) return false;
    Q.avg = (Q.acc / Q.n) * 1000;
    Q.n = 0;
    Q.acc = 0;
    if (Q.avg <= SLOW_MS || Q.level === 0) return false;
    Q.level -= 1;
    return true;
}
