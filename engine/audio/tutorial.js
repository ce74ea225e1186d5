// The tutorial's plan: its fixed beginner chart over the synthesised song, its steps, its end.
import { BAR, BEAT } from './tempo.js';

// 1.2 s into bar 20, where the chorus begins.
export const TUT_END = 20 * BAR + 1.2;

export const TUT_STAGES = [
    { bar: 4, title: '先学单按键 Tap', desc: '音符到判定线时，按一下判定区域' },
    { bar: 8, title: 'Tap · 多条轨道', desc: '音符落在哪条轨道，就按哪个键' },
    { bar: 12, title: '再学长条 Hold', desc: '头部到线时按住，一直按到尾巴过线' },
    { bar: 16, title: 'Tap 与 Hold 混合', desc: '长条别松手，单击照常按一下' },
];

// [bar, beat, lane, beats held (0 for a tap)] of every note.
function chartPlan() {
    const plan = [];
    for (let b = 4; b <= 7; b++) plan.push([b, 0, 0, 0], [b, 2, 0, 0]);
    for (let i = 0; i < 8; i++) plan.push([8 + Math.floor(i / 4), i % 4, i % 2, 0]);
    for (let i = 0; i < 8; i++) plan.push([10 + Math.floor(i / 4), i % 4, i % 4, 0]);
    [1, 0, 2, 3].forEach((lane, i) => plan.push([12 + i, 0, lane, 3]));
    plan.push(
        [16, 0, 1, 2],
        [16, 3, 0, 0],
        [17, 0, 2, 0],
        [17, 2, 3, 0],
        [18, 0, 0, 2],
        [18, 3, 2, 0],
        [19, 0, 3, 0],
        [19, 2, 1, 0],
    );
    return plan;
}

export function buildTutorialChart() {
    const notes = chartPlan().map(([b, beat, lane, held]) => {
        const t = b * BAR + beat * BEAT;
        const n = { t, lane, isHold: held > 0, judged: false, holding: false, res: null };
        if (held > 0) n.end = t + held * BEAT;
        return n;
    });
    return notes.sort((a, b) => a.t - b.t);
}
