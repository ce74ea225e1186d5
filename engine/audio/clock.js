// The audio clock read at any page time: what the context's clock said when a key went down.
//
// `currentTime` moves in steps (the audio thread renders in blocks), so a reading can be a
// block old. `getOutputTimestamp()` pairs a context time with the page time it was heard at,
// smoothly, but it trails `currentTime` by the output latency. The clock here is that pairing
// moved up by the trail, taken as the largest recent gap between a `currentTime` reading and the
// pairing at the same moment: the fresh edge of the steps, the time the music is rendered at.

// A pairing further than this from the moment it is read comes from before a suspend, or
// from a stalled output.
const STALE_MS = 100;
// The trail is the largest of this many latest gaps: readings land at every phase of a step,
// and an output path that gets shorter is followed once its old gaps have left the window.
const TRAIL_SAMPLES = 64;
// A gap this far from the trail means a new output path: measure it afresh.
const TRAIL_JUMP = 0.05;
// A gap far below the trail is a new, shorter path only when this many come in a row: one
// alone is a reading held up between the two clocks on a busy machine, and starting afresh
// from it would leave the trail short of the edge for the next few readings.
const SHORTER_RUN = 3;

let trailCtx = null;
let gaps = [];
let next = 0;
let shorter = 0;

function trailOf(ctx, gap) {
    const trail = gaps.length ? Math.max(...gaps) : gap;
    shorter = trailCtx === ctx && gap < trail - TRAIL_JUMP ? shorter + 1 : 0;
    if (shorter > 0 && shorter < SHORTER_RUN) return trail;
    if (trailCtx !== ctx || Math.abs(gap - trail) > TRAIL_JUMP) {
        trailCtx = ctx;
        gaps = [];
        next = 0;
        shorter = 0;
    }
    if (gaps.length < TRAIL_SAMPLES) gaps.push(gap);
    else gaps[next] = gap;
    next = (next + 1) % TRAIL_SAMPLES;
    return Math.max(...gaps);
}

function pairing(ctx, now) {
    if (typeof ctx.getOutputTimestamp !== 'function') return null;
    const ts = ctx.getOutputTimestamp();
    // A context that has not output anything yet reports zeros.
    if (!ts || !(ts.performanceTime > 0) || !(ts.contextTime > 0)) return null;
    return Math.abs(now - ts.performanceTime) <= STALE_MS ? ts : null;
}

// The most a between-frames reading waits, in ms: about one audio block.
const JITTER_MS = 12;
let jitterTimer = null;

// Readings for their part in measuring the trail, on every frame so the trail is settled by the
// time a run needs it: one now, and one at a random moment before the next frame. Frames alone
// can meet the audio blocks at only a few phases (60 frames against 100 blocks a second meet at
// three) and miss the fresh edge of the steps by up to a third of a block.
export function trackClock(ctx) {
    if (!ctx) return;
    contextTimeAt(ctx);
    if (jitterTimer !== null) return;
    jitterTimer = setTimeout(() => {
        jitterTimer = null;
        if (ctx.state !== 'closed') contextTimeAt(ctx);
    }, Math.random() * JITTER_MS);
}

// Context time, in seconds, at page time ms (a `performance.now()` or an event's time stamp), or
// at the moment of reading when ms is null. pageNow is the page clock, read right after the
// context's: a gap measured across a pause between the two would raise the trail for long.
export function contextTimeAt(ctx, ms = null, pageNow = () => performance.now()) {
    const read = ctx.currentTime;
    const now = pageNow();
    const at = ms ?? now;
    // A stopped clock reads the same at every moment.
    if (ctx.state !== 'running') return read;
    const ts = pairing(ctx, now);
    if (!ts) return read + (at - now) / 1000;
    const heard = (t) => ts.contextTime + (t - ts.performanceTime) / 1000;
    const trail = trailOf(ctx, read - heard(now));
    return heard(at) + trail;
}
