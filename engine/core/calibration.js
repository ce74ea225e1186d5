// The calibration's rules: each tap measured from its nearest beat, summed up as median and spread.
import { OFFSET_MIN, OFFSET_MAX } from './settings.js';

export const CALIB_BPM = 120;
export const CALIB_BEATS = 16;
export const CALIB_MIN_TAPS = 8;
// A spread (standard deviation) above this many ms makes the median a poor offset: the screen
// says so and asks twice before applying it.
export const SPREAD_WARN_MS = 40;

const BEAT = 60 / CALIB_BPM;

// Seconds from the nearest beat to the tap (negative: early), or null for a tap more than half
// a beat from every beat: it belongs to none.
export function tapError(at, beats) {
    let best = null;
    for (const b of beats) {
        const d = at - b;
        if (best === null || Math.abs(d) < Math.abs(best)) best = d;
    }
    return best !== null && Math.abs(best) <= BEAT / 2 ? best : null;
}

// Median and standard deviation of tap errors in milliseconds, both rounded to whole ones.
export function summarize(errorsMs) {
    const xs = [...errorsMs].sort((a, b) => a - b);
    const mid = xs.length >> 1;
    const median = xs.length % 2 ? xs[mid] : (xs[mid - 1] + xs[mid]) / 2;
    const mean = xs.reduce((a, x) => a + x, 0) / xs.length;
    const spread = Math.sqrt(xs.reduce((a, x) => a + (x - mean) ** 2, 0) / xs.length);
    return { median: Math.round(median), spread: Math.round(spread) };
}

// The most a tap's event stamp is believed to precede its handling, in seconds. A busy page
// handles a key tens of ms late, on a starved machine well over 100 ms, and the stamp keeps the
// tap's true time; but an event can also carry a stamp from long before (seconds, from a
// platform clock not yet matched to the page's), which would put every tap before the first beat.
export const TAP_STAMP_MAX_AGE = 0.5;

// A tap's time on a clock: its stamp's, kept between the oldest believable moment and now.
export const tapTime = (at, now) => Math.min(now, Math.max(now - TAP_STAMP_MAX_AGE, at));

// Milliseconds with their sign, as the offset and the median are shown: "+51 ms", "-20 ms".
export const signedMs = (ms) => `${ms >= 0 ? '+' : ''}${ms} ms`;

// A median offered as the offset, kept inside the setting's range.
export const offsetFrom = (medianMs) => Math.min(OFFSET_MAX, Math.max(OFFSET_MIN, medianMs));
