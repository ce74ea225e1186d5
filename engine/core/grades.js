// Grades, accuracy and the number forms the HUD, results and song select show.
import { S } from './state.js';

/** @type {[number, string, string][]} score floor, grade, colour */
const GRADE_ROWS = [
    [1000000, 'PP', '#ffd76a'],
    [900000, 'S', '#8ef0ff'],
    [800000, 'A', '#a9b6ff'],
    [700000, 'B', '#9d7bff'],
    [600000, 'C', '#ff9bd2'],
    [-Infinity, 'D', '#a8b3cf'],
];
const FALLBACK_COLOR = '#a8b3cf';

export const DIFF_NAMES = { easy: '简单', normal: '普通', hard: '困难', expert: '专家' };

// Anything that is not a number (a hand-edited stored record) grades as the lowest row.
export function gradeOf(score) {
    return (GRADE_ROWS.find(([min]) => score >= min) || GRADE_ROWS.at(-1))[1];
}

export function gradeColor(grade) {
    const row = GRADE_ROWS.find(([, g]) => g === grade);
    return row ? row[2] : FALLBACK_COLOR;
}

// Two decimals, halves up, from the weight itself: weights are exact quarters, while the
// percentage of 5.75 of 40 units comes out as 14.37499… and would round down.
export const accRounded = () => Math.round((S.weight * 10000) / Math.max(1, S.total)) / 100;

// Whole numbers only. Groups are cut from the left after the first, so the work is linear in
// the length of the figure (a look-ahead pattern is quadratic on a long one).
export function withCommas(n) {
    const s = String(n);
    const head = s.length % 3 || 3;
    let out = s.slice(0, head);
    for (let i = head; i < s.length; i += 3) out += ',' + s.slice(i, i + 3);
    return out;
}

const judgedCount = () => S.counts.perfect + S.counts.great + S.counts.good + S.counts.miss;

// The same rounding over the units judged so far; 100 before the first.
export function runningAccuracy() {
    const n = judgedCount();
    return n > 0 ? Math.round((S.weight * 10000) / n) / 100 : 100;
}
