// Song time at any moment, and the song time a press or release is judged at: its event's own.
import { S } from './state.js';
import { SETTINGS } from './settings.js';
import { ac, t0 } from '../audio/context.js';
import { contextTimeAt } from '../audio/clock.js';

// Song time of the frame before the latest: no press is judged earlier than that.
let frameBefore = -Infinity;

// The audio clock less the run's start mark, less the audio offset: with a positive offset the
// sound reaches the ears later, so judging and drawing wait for it by as much. At page time ms,
// or now when ms is null.
export function songTimeAt(ms = null) {
    return contextTimeAt(ac, ms) - t0 - SETTINGS.offset / 1000;
}

// The song time of a frame being processed now.
export function frameSongTime() {
    frameBefore = S.songTime;
    return songTimeAt();
}

// The song time of an input event stamped at page time ms, kept between the frame before the
// latest and the moment it is handled, whatever the stamp says.
export function eventSongTime(ms) {
    if (!ac) return S.songTime;
    const now = songTimeAt();
    if (!Number.isFinite(ms)) return now;
    return Math.min(now, Math.max(frameBefore, songTimeAt(ms)));
}
