// Look-ahead scheduler: hands the synthesised song's events to the instruments ahead of time.
import { S } from '../core/state.js';
import { ac, t0 } from './context.js';

export let evList = [];
let evIdx = 0;
let schedId = null;
// The instruments' entry, playEvent(e, when); set by the synthesiser when it is installed.
let instrument = null;

const PERIOD_MS = 30;
const LOOK_AHEAD = 0.18;
const MAX_PER_TICK = 80;

export function setEvents(list) {
    evList = list || [];
}

export function setInstrument(fn) {
    instrument = fn;
}

function tick() {
    if (S.mode !== 'playing' || !ac) return;
    const now = ac.currentTime;
    let handed = 0;
    while (evIdx < evList.length && handed < MAX_PER_TICK) {
        const e = evList[evIdx];
        if (t0 + e.t >= now + LOOK_AHEAD) break;
        if (instrument) instrument(e, t0 + e.t);
        evIdx += 1;
        handed += 1;
    }
}

export function startScheduler() {
    stopScheduler();
    evIdx = 0;
    schedId = setInterval(tick, PERIOD_MS);
}

export function stopScheduler() {
    if (schedId !== null) clearInterval(schedId);
    schedId = null;
}
