// The run state S and the constants of timing and judgement.

// Judgement windows in seconds, the same early and late.
export const WIN = { perfect: 0.1, great: 0.15, good: 0.2 };
export const WEIGHT = { perfect: 1, great: 0.75, good: 0.5, miss: 0 };
export const GRADES = ['perfect', 'great', 'good', 'miss'];

export const HOLD_TOL = 0.14;
export const CHORD_WIN = 0.03;
export const CHORD_CAP = 4;
export const SCORE_SCALE = 1000000;
export const LEAD_SONG = 2.2;
export const LEAD_SYNTH = 3.0;
export const END_MARGIN = 1.2;
export const DEFAULT_BEAT = 60 / 124;
// The synthesised song: 42 bars of four beats at 124 bpm.
export const DEFAULT_RUN_LEN = 42 * 4 * DEFAULT_BEAT;

export const zeroCounts = () => ({ perfect: 0, great: 0, good: 0, miss: 0 });
export const noPress = () => [false, false, false, false];

export const S = {
    mode: 'home',
    tut: false,
    diff: 'normal',
    speed: 1.0,
    auto: false,
    song: null,
    runLen: 0,
    beat: DEFAULT_BEAT,
    beatOff: 0,
    newBest: false,
    songTime: -99,
    notes: [],
    total: 0,
    weight: 0,
    score: 0,
    combo: 0,
    maxCombo: 0,
    counts: zeroCounts(),
    press: noPress(),
    fx: [],
    pops: [],
    finished: true,
    resumeCd: 0,
};

// The "no run" values, shared by going home and opening song select.
export function resetRunFields() {
    S.resumeCd = 0;
    S.song = null;
    S.notes = [];
    S.fx = [];
    S.pops = [];
    S.songTime = -99;
    S.finished = true;
    S.press = noPress();
}
