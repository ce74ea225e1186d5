// The end of a run, grading, and the results screen with its buttons.
import { S, GRADES } from './state.js';
import { PAGE } from './page.js';
import { ui, show, hide, hideAll, goHome } from './screens.js';
import { saveBest } from './best.js';
import { restartRun } from './run.js';
import { stopScheduler } from '../audio/scheduler.js';
import { stopMusic } from '../audio/music.js';
import { startEndMusic } from '../audio/end-music.js';
import { openSelect } from '../library/select.js';
import { wsReenter } from '../workshop/trial.js';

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

// The count cells inside rJudges; their labels and colours stand in the markup.
const JUDGE_IDS = { perfect: 'rPerfect', great: 'rGreat', good: 'rGood', miss: 'rMiss' };

// Anything that is not a number (a hand-edited stored record) grades as the lowest row.
export function gradeOf(score) {
    return (GRADE_ROWS.find(([min]) => score >= min) || GRADE_ROWS.at(-1))[1];
}

export function gradeColor(grade) {
    const row = GRADE_ROWS.find(([, g]) => g === grade);
    return row ? row[2] : FALLBACK_COLOR;
}

export const accPct = () => (S.weight / Math.max(1, S.total)) * 100;

// Two decimals, halves up, from the weight itself: weights are exact quarters, while the
// percentage of 5.75 of 40 units comes out as 14.37499… and would round down.
export const accRounded = () => Math.round((S.weight * 10000) / Math.max(1, S.total)) / 100;

export const withCommas = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');

export function finish() {
    if (S.finished) return;
    S.finished = true;
    S.mode = 'result';
    stopScheduler();
    stopMusic();
    S.newBest = S.song && !S.auto && !S.wsTrial ? saveBest(S.song, S.diff) : false;
    hide(ui.pauseBtn);
    showResult();
}

// The texts of the results screen, from the run state alone.
export function resultTexts() {
    const grade = gradeOf(S.score);
    let label = 'RESULT';
    if (S.tut) label = 'TUTORIAL CLEAR';
    else if (S.auto) label = 'AUTOPLAY PREVIEW';
    else if (S.wsTrial) label = 'WORKSHOP PLAY';
    else if (S.newBest) label = 'NEW RECORD';
    let song = '';
    if (!S.tut && S.song) {
        song = S.wsTrial ? S.song.title : `${S.song.title}  ·  ${S.diff.toUpperCase()}`;
    }
    let diff = DIFF_NAMES[S.diff] || '';
    if (S.tut) diff = '教学';
    else if (S.wsTrial) diff = '自制';
    let back = '返回选曲';
    if (S.tut) back = '返回主页';
    else if (S.wsTrial) back = '返回工坊';
    return {
        grade,
        color: gradeColor(grade),
        fc: S.counts.miss === 0,
        label,
        song,
        score: withCommas(S.score),
        acc: accRounded().toFixed(2) + '%',
        combo: String(S.maxCombo),
        diff,
        retry: S.tut ? '再练一次' : '再来一次',
        back,
    };
}

function setText(id, text) {
    const el = document.getElementById(id);
    if (el) el.textContent = text;
    return el;
}

export function showResult() {
    const r = resultTexts();
    const gradeEl = setText('grade', r.grade);
    if (gradeEl) {
        gradeEl.style.color = r.color;
        gradeEl.style.textShadow = `0 0 34px ${r.color}`;
    }
    const fcEl = document.getElementById('gradeFc');
    if (fcEl) fcEl.classList.toggle('hidden', !r.fc);
    setText('gradeLabel', r.label);
    const songEl = setText('rSong', r.song);
    if (songEl) songEl.classList.toggle('hidden', !r.song);
    setText('rScore', r.score);
    setText('rAcc', r.acc);
    setText('rCombo', r.combo);
    setText('rDiff', r.diff);
    for (const g of GRADES) setText(JUDGE_IDS[g], String(S.counts[g]));
    setText('retryBtn', r.retry);
    setText('backBtn', r.back);
    // finishNow may end a paused run: its pause screen goes too.
    hideAll();
    show(ui.result);
    if (!S.tut && !S.wsTrial) startEndMusic();
}

export function leaveResult() {
    if (S.wsTrial) {
        stopMusic();
        wsReenter();
        return;
    }
    if (PAGE.hub && (S.tut || !S.song)) goHome();
    else openSelect();
}

export function installResults() {
    const retry = document.getElementById('retryBtn');
    if (retry) retry.addEventListener('click', () => restartRun());
    const back = document.getElementById('backBtn');
    if (back) back.addEventListener('click', () => leaveResult());
}
