import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState } from './draw-env.mjs';
import { allOps, opsOf } from './fake-canvas.mjs';
import { drawHUD, drawStatPanel } from '../../engine/presentation/hud.js';
import { drawFx } from '../../engine/presentation/fx-draw.js';
import { drawResumeCountdown } from '../../engine/presentation/countdown.js';
import { Q } from '../../engine/presentation/quality.js';

// Texts rendered into offscreen images (glowing texts, the panel) since `from`, with their fonts.
function offscreenTexts(from) {
    return allOps
        .slice(from)
        .filter((o) => o.op === 'fillText' && o.canvas.id !== 'game')
        .map((o) => [o.args[0], o.font]);
}

// Ops of a reused offscreen canvas since it was last cleared for a redraw.
function sinceClear(g) {
    const ops = opsOf(g);
    return ops.slice(ops.findLastIndex((o) => o.op === 'clearRect') + 1);
}

const SONG = { title: 'Neon Tide', dur: 100 };
const px = (font) => Number(/(\d+)px/.exec(font)[1]);

test('HUD, pop and countdown sizes at 1280 and 400 px wide', () => {
    for (const [w, h, sizes] of [
        [1280, 720, { pad: 34, score: 34, acc: 25, combo: 84, pop: 26, ready: 70 }],
        [400, 720, { pad: 16, score: 24, acc: 18, combo: 48, pop: 18, ready: 44 }],
    ]) {
        const ctx = useWindow(w, h);
        const from = allOps.length;
        runState({
            combo: 7,
            score: 4321,
            pops: [{ text: 'GREAT', color: '#b6a6ff', life: 0.5, y: 300 }],
            resumeCd: 1,
        });
        drawHUD();
        drawFx();
        const texts = Object.fromEntries(offscreenTexts(from));
        assert.equal(px(texts['4321']), sizes.score, `score at ${w}`);
        assert.equal(px(texts['100.00%']), sizes.acc, `accuracy at ${w}`);
        assert.equal(px(texts['7']), sizes.combo, `combo at ${w}`);
        assert.equal(px(texts.GREAT), sizes.pop, `pop at ${w}`);

        const labels = opsOf(ctx, 'fillText');
        const score = labels.find((o) => o.args[0] === 'SCORE');
        assert.deepEqual(score.args.slice(1), [w - sizes.pad, sizes.pad + 6]);

        ctx.ops.length = 0;
        drawResumeCountdown();
        const [digit, ready] = opsOf(ctx, 'fillText');
        assert.equal(px(digit.font), w === 1280 ? 120 : 64);
        assert.deepEqual(ready.args, ['R E A D Y', 0, sizes.ready]);
    }
});

test('before the first judgement the HUD shows score 0 and 100.00%, and no combo below 3', () => {
    for (const [combo, shown] of [
        [2, false],
        [3, true],
    ]) {
        const ctx = useWindow(1280, 720);
        const from = allOps.length;
        runState({ combo });
        drawHUD();
        const texts = offscreenTexts(from).map((t) => t[0]);
        assert.ok(texts.includes('0') && texts.includes('100.00%'));
        assert.equal(texts.includes(String(combo)), shown);
        assert.equal(
            opsOf(ctx, 'fillText').some((o) => o.args[0] === 'C O M B O'),
            shown,
        );
    }
});

test('running accuracy counts only the units judged so far', () => {
    useWindow(1280, 720);
    const from = allOps.length;
    runState({ total: 10, weight: 3.25, counts: { perfect: 2, great: 1, good: 1, miss: 0 } });
    drawHUD();
    assert.ok(offscreenTexts(from).some((t) => t[0] === '81.25%'));
});

test('running accuracy rounds a half hundredth up', () => {
    // 5.75 of 40 units is 14.375 %, which a binary fraction would show as 14.37.
    useWindow(1280, 720);
    const from = allOps.length;
    runState({ total: 40, weight: 5.75, counts: { perfect: 2, great: 3, good: 3, miss: 32 } });
    drawHUD();
    assert.ok(offscreenTexts(from).some((t) => t[0] === '14.38%'));
});

test('combo sits lower in a song run than in the tutorial, and says AUTOPLAY under autoplay', () => {
    for (const [tut, auto, y, label] of [
        [false, false, 720 * 0.24, 'C O M B O'],
        [true, true, 720 * 0.155, 'A U T O P L A Y'],
    ]) {
        const ctx = useWindow(1280, 720);
        runState({ combo: 12, tut, auto });
        drawHUD();
        const lab = opsOf(ctx, 'fillText').find((o) => o.args[0] === label);
        assert.ok(lab, label);
        assert.deepEqual(lab.args.slice(1), [640, y + 18]);
        assert.equal(lab.textAlign, 'center');
    }
});

test('song line only for a song run in a window at least 520 px wide', () => {
    for (const [w, tut, song, shown] of [
        [1280, false, SONG, true],
        [540, false, SONG, true],
        [519, false, SONG, false],
        [1280, true, SONG, false],
        [1280, false, null, false],
    ]) {
        const ctx = useWindow(w, 720);
        runState({ tut, song, diff: 'hard' });
        drawHUD();
        const line = opsOf(ctx, 'fillText').find((o) => o.args[0] === 'NEON TIDE   ·   HARD');
        assert.equal(Boolean(line), shown, `${w} ${tut} ${Boolean(song)}`);
    }
});

test('a long title is cut once to 60 characters on the song line, never split inside a character', () => {
    for (const [title, shown] of [
        ['x'.repeat(500000), 'X'.repeat(59) + '…'],
        ['😀'.repeat(61), '😀'.repeat(59) + '…'],
        ['谱'.repeat(60), '谱'.repeat(60)],
    ]) {
        const ctx = useWindow(1280, 720);
        runState({ tut: false, song: { title, dur: 100 }, diff: 'normal' });
        drawHUD();
        drawHUD();
        const lines = opsOf(ctx, 'fillText').filter((o) => o.args[0].endsWith('   ·   NORMAL'));
        assert.equal(lines.length, 2);
        assert.equal(lines[0].args[0], shown + '   ·   NORMAL');
    }
});

test('progress bar fills with the run and glows only at quality level 2', () => {
    for (const level of [2, 1]) {
        const ctx = useWindow(1280, 720);
        Q.level = level;
        runState({ song: SONG, runLen: 100, songTime: 25 });
        drawHUD();
        Q.level = 2;
        const [track, fill] = opsOf(ctx, 'fillRect');
        assert.deepEqual(track.args, [0, 0, 1280, 3]);
        assert.equal(track.fillStyle, 'rgba(255,255,255,0.05)');
        assert.deepEqual(fill.args, [0, 0, 320, 3]);
        assert.deepEqual(fill.fillStyle.args, [0, 0, 1280, 0]);
        assert.equal(fill.shadowBlur, level === 2 ? 12 : 0);
    }
});

test('the statistics panel is redrawn only when its key changes', () => {
    runState({ total: 12, counts: { perfect: 1, great: 0, good: 0, miss: 0 } });
    const ctx = useWindow(1280, 720);
    const from = allOps.length;
    const rendered = () => offscreenTexts(from).filter((t) => t[0] === 'TOTAL').length;
    drawStatPanel(34);
    drawStatPanel(34);
    assert.equal(rendered(), 1, 'same counts reuse the image');

    const panel = ctx.ops.at(-1).args[0];
    const drawn = sinceClear(panel.ctx);
    const rows = drawn.filter((o) => o.op === 'fillText').map((o) => o.args[0]);
    assert.deepEqual(rows, ['TOTAL', '12', 'PERFECT', '1', 'GREAT', '0', 'GOOD', '0', 'MISS', '0']);
    assert.equal(drawn.filter((o) => o.op === 'fill').length, 1, 'wide panel has its box');

    runState({ total: 12, counts: { perfect: 1, great: 0, good: 0, miss: 1 } });
    drawStatPanel(34);
    assert.equal(rendered(), 2, 'a count change redraws');
    drawStatPanel(34);
    assert.equal(rendered(), 2);

    const small = useWindow(540, 720);
    drawStatPanel(16);
    assert.equal(rendered(), 3, 'a resize empties the cache');
    const narrow = small.ops.at(-1).args[0];
    const narrowOps = sinceClear(narrow.ctx);
    assert.equal(narrowOps.filter((o) => o.op === 'fill').length, 0, 'narrow panel has no box');
    assert.ok(narrowOps.filter((o) => o.op === 'fillText').every((o) => o.shadowBlur === 5));
    assert.equal(narrow.width, 96);
    assert.equal(narrow.height, 20 + 4 * 15);
});
