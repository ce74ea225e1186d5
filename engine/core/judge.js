// Grading presses against notes, scoring, and the life of a hold.
import { S, WIN, WEIGHT, HOLD_TOL, SCORE_SCALE } from './state.js';
import { emit } from './events.js';

// Times are floats: a press that is exactly on a window edge must not fall out by rounding.
export const EPS = 1e-9;

export function registerJudge(grade) {
    S.counts[grade] += 1;
    S.weight += WEIGHT[grade];
    if (grade === 'miss') {
        S.combo = 0;
    } else {
        S.combo += 1;
        if (S.combo > S.maxCombo) S.maxCombo = S.combo;
    }
    // Math.round rounds halves up for the non-negative values a score takes.
    S.score = Math.round((SCORE_SCALE * S.weight) / Math.max(1, S.total));
}

// err: the press's signed error in seconds (press time less note time); autoplay is on time.
export function judgeHead(note, grade, err = 0) {
    if (grade === 'miss') {
        note.judged = true;
        note.holding = false;
        note.res = 'miss';
        registerJudge('miss');
        // The tail is lost with the head.
        if (note.isHold) registerJudge('miss');
    } else {
        registerJudge(grade);
        note.res = grade;
        if (note.isHold) note.holding = true;
        else note.judged = true;
    }
    // The hit sound, the effects and the error list listen.
    emit('judge', note, grade, err);
}

// A hold's tail: perfect whatever the head's grade when held to its end, a miss when let go.
function endHold(note, completed) {
    if (!note.holding) return;
    note.holding = false;
    note.judged = true;
    note.res = completed ? 'perfect' : 'miss';
    registerJudge(note.res);
    emit('hold-end', note, completed);
}

export function completeHold(note) {
    endHold(note, true);
}

export function breakHold(note) {
    endHold(note, false);
}

export function gradeFor(d) {
    if (d <= WIN.perfect + EPS) return 'perfect';
    if (d <= WIN.great + EPS) return 'great';
    return 'good';
}

// The open note of the lane nearest to the song time, not more than a window in the future.
export function nearestNote(lane, st) {
    let best = null;
    let bestD = Infinity;
    for (const n of S.notes) {
        if (n.lane !== lane || n.judged || n.holding) continue;
        if (st - n.t < -WIN.good - EPS) continue;
        const d = Math.abs(st - n.t);
        // Distances equal but for rounding are a tie, which the earlier note in the list wins.
        if (d < bestD - EPS) {
            best = n;
            bestD = d;
        }
    }
    return best && bestD <= WIN.good + EPS ? best : null;
}

// The latest press the game judged: its lane and the song time it was judged at.
export const lastPress = { lane: -1, at: null };

// st: the song time of the press, the last frame's unless the input says when it happened.
export function hitLane(lane, st = S.songTime) {
    if (S.auto) return;
    lastPress.lane = lane;
    lastPress.at = st;
    const note = nearestNote(lane, st);
    if (!note) return;
    const grade = gradeFor(Math.abs(st - note.t));
    judgeHead(note, grade, st - note.t);
}

export function releaseLane(lane, st = S.songTime) {
    if (S.auto) return;
    for (const n of S.notes) {
        if (n.lane === lane && n.holding && st < n.end - HOLD_TOL - EPS) breakHold(n);
    }
}
