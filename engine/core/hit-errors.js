// Every graded head's signed error over the run: what the error meter and the results read.
// Errors are seconds, press time less note time: negative is early. A missed head has none.
import { on } from './events.js';

// The meter's arrow follows the mean of this many latest hits.
export const RECENT_HITS = 20;

// One slot per head of the run, allocated at its start and reused by later runs, so judging
// allocates nothing. `n` slots are filled, in the order the heads were graded.
export const HE = { n: 0, t: new Float64Array(0), err: new Float64Array(0) };

export function resetHitErrors(heads) {
    HE.n = 0;
    if (HE.t.length < heads) {
        HE.t = new Float64Array(heads);
        HE.err = new Float64Array(heads);
    }
}

// t: the note's time; err: the press's error, or null for a miss.
export function recordHead(t, err) {
    if (HE.n === HE.t.length) {
        // More heads than the run started with (a debug hook's notes): room for as many again.
        const grow = (a) => {
            const b = new Float64Array(Math.max(16, a.length * 2));
            b.set(a);
            return b;
        };
        HE.t = grow(HE.t);
        HE.err = grow(HE.err);
    }
    HE.t[HE.n] = t;
    HE.err[HE.n] = err === null ? NaN : err;
    HE.n += 1;
}

export const isMissAt = (i) => Number.isNaN(HE.err[i]);

// Mean error of the latest `k` hits, in seconds, or null before the first.
export function recentMean(k = RECENT_HITS) {
    let sum = 0;
    let count = 0;
    for (let i = HE.n - 1; i >= 0 && count < k; i--) {
        if (isMissAt(i)) continue;
        sum += HE.err[i];
        count += 1;
    }
    return count ? sum / count : null;
}

// The run's figures in milliseconds: mean and standard deviation of the hits' errors (null
// without a hit), early and late counts (an error of exactly 0 is neither), and misses.
export function timingStats() {
    let hits = 0;
    let sum = 0;
    let early = 0;
    let late = 0;
    for (let i = 0; i < HE.n; i++) {
        if (isMissAt(i)) continue;
        const e = HE.err[i];
        hits += 1;
        sum += e;
        if (e < 0) early += 1;
        else if (e > 0) late += 1;
    }
    const misses = HE.n - hits;
    if (!hits) return { hits, mean: null, sd: null, early, late, misses };
    const mean = sum / hits;
    let sq = 0;
    for (let i = 0; i < HE.n; i++) if (!isMissAt(i)) sq += (HE.err[i] - mean) ** 2;
    return { hits, mean: mean * 1000, sd: Math.sqrt(sq / hits) * 1000, early, late, misses };
}

// Every graded head is kept: a hit with the error the judgement measured, a miss without one.
export function installHitErrors() {
    on('judge', (note, grade, err) => recordHead(note.t, grade === 'miss' ? null : err));
}
