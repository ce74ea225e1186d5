// The results screen: its texts from the run state and kind, and its buttons.
import { S, GRADES } from './state.js';
import { byId, setText, onClick } from './dom.js';
import { setMode } from './screens.js';
import { gradeOf, gradeColor, withCommas, accRounded } from './grades.js';
import { kindOf } from './run-kinds.js';
import { fillTimingPanel, installTimingPanel } from './timing-panel.js';

// The count cells inside rJudges; their labels and colours stand in the markup.
const JUDGE_IDS = { perfect: 'rPerfect', great: 'rGreat', good: 'rGood', miss: 'rMiss' };

// The texts of the results screen, from the run state alone.
export function resultTexts() {
    const kind = kindOf();
    const grade = gradeOf(S.score);
    return {
        grade,
        color: gradeColor(grade),
        fc: S.counts.miss === 0,
        // Autoplay says so on every kind but the tutorial, which always reads as cleared.
        label: S.auto && !kind.teaching ? 'AUTOPLAY PREVIEW' : kind.label(),
        song: S.song ? kind.songText(S.song) : '',
        score: withCommas(S.score),
        acc: accRounded().toFixed(2) + '%',
        combo: String(S.maxCombo),
        diff: kind.diffName(),
        retry: kind.retry,
        back: kind.back,
    };
}

export function showResult() {
    const r = resultTexts();
    const gradeEl = setText('grade', r.grade);
    if (gradeEl) {
        gradeEl.style.color = r.color;
        gradeEl.style.textShadow = `0 0 34px ${r.color}`;
    }
    const fcEl = byId('gradeFc');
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
    setMode('result');
    fillTimingPanel();
}

// The heading alone, for a record whose keeping is confirmed after the screen is up.
export const showResultLabel = () => setText('gradeLabel', resultTexts().label);

export function installResults({ retry, back }) {
    onClick('retryBtn', retry);
    onClick('backBtn', back);
    installTimingPanel();
}
