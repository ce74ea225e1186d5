// A run: notes from a chart, the state a run starts from, and its step per frame.
import { S, WIN, CHORD_WIN, CHORD_CAP, DEFAULT_RUN_LEN, DEFAULT_BEAT, zeroCounts, noPress } from './state.js';
import { judgeHead, completeHold, EPS } from './judge.js';
import { kindOf } from './run-kinds.js';
import { frameSongTime } from './press-time.js';
import { resetHitErrors } from './hit-errors.js';
import { ac } from '../audio/context.js';

export function chartNotes(list) {
    return (list || []).map((c) => {
        const isHold = c.length > 2;
        const note = {
            t: c[0],
            lane: c[1],
            isHold,
            judged: false,
            holding: false,
            res: null,
            chord: 0,
        };
        if (isHold) note.end = c[0] + c[2];
        return note;
    });
}

export function markChords(notes) {
    const sorted = notes.slice().sort((a, b) => a.t - b.t);
    for (const n of sorted) n.chord = 0;
    let i = 0;
    while (i < sorted.length) {
        const anchor = sorted[i].t;
        let j = i + 1;
        while (j < sorted.length && sorted[j].t - anchor <= CHORD_WIN + EPS) j++;
        const lanes = new Set();
        for (let k = i; k < j; k++) lanes.add(sorted[k].lane);
        if (lanes.size >= 2) {
            const size = Math.min(CHORD_CAP, lanes.size);
            for (let k = i; k < j; k++) sorted[k].chord = size;
        }
        i = j;
    }
}

// The run fields of a fresh run over notes; song is null for the synthesised one.
export function resetRun(notes, song) {
    S.notes = notes;
    markChords(notes);
    S.song = song || null;
    S.runLen = song ? song.dur : DEFAULT_RUN_LEN;
    S.beat = song ? 60 / song.bpm : DEFAULT_BEAT;
    S.beatOff = song ? song.beatOff || 0 : 0;
    S.total = notes.length + notes.filter((n) => n.isHold).length;
    S.weight = 0;
    S.score = 0;
    S.combo = 0;
    S.maxCombo = 0;
    S.newBest = false;
    S.counts = zeroCounts();
    S.fx = [];
    S.pops = [];
    S.press = noPress();
    S.finished = false;
    S.songTime = -99;
    S.resumeCd = 0;
    resetHitErrors(notes.length);
}

function autoplay(st) {
    for (const n of S.notes) {
        if (n.judged || n.holding || st < n.t) continue;
        judgeHead(n, 'perfect');
    }
}

function tailsAndMisses(st) {
    for (const n of S.notes) {
        if (n.holding) {
            if (st >= n.end) completeHold(n);
        } else if (!n.judged && st > n.t + WIN.good + EPS) {
            judgeHead(n, 'miss');
        }
    }
}

// One frame of the run: what came due is judged. Returns 'resumed' when the resume countdown
// ran out, 'ended' when the run is past its end, otherwise null.
export function stepRun(dt) {
    if (S.mode === 'paused' && S.resumeCd > 0) {
        S.resumeCd -= dt;
        return S.resumeCd <= 0 ? 'resumed' : null;
    }
    if (S.mode !== 'playing' || !ac) return null;
    S.songTime = frameSongTime();
    if (S.auto && !S.finished) autoplay(S.songTime);
    tailsAndMisses(S.songTime);
    return !S.finished && S.songTime > kindOf().endsAt() ? 'ended' : null;
}
