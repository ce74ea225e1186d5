import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState, layout } from './draw-env.mjs';
import { opsOf, clearOps } from './fake-canvas.mjs';
import { drawTutorial } from '../../engine/presentation/tutorial-layer.js';
import { buildTutorialChart, TUT_STAGES } from '../../engine/audio/tutorial.js';
import { LANE_COLORS } from '../../engine/presentation/draw-helpers.js';

const ctx = useWindow(1280, 720);
const near = (a, b, eps = 1e-6) => Math.abs(a - b) < eps;
const TITLES = TUT_STAGES.map((s) => s.title);
const FIRST = buildTutorialChart()[0].t;

function drawAt(st, notes = buildTutorialChart()) {
    runState({ songTime: st, notes, tut: true });
    clearOps(ctx);
    drawTutorial();
    const texts = opsOf(ctx, 'fillText');
    const card = texts.find((o) => TITLES.includes(o.args[0]));
    const beam = opsOf(ctx, 'fillRect')[0];
    return { texts, card, beam, strokes: opsOf(ctx, 'stroke') };
}

test('step cards fade in before their bar, hold, and fade out by 3.6 s', () => {
    // song time → [step shown or null, its opacity]
    for (const [st, step, alpha] of [
        [7.13, null],
        [7.442, 1, 0.5],
        [7.742, 1, 1],
        [10.242, 1, 1],
        [10.792, 1, 0.5],
        [11.35, null],
        [15.0, 2, (15.0 - 14.884) / 0.6],
        [34.56, 4, (34.568 - 34.56) / 1.1],
        [34.57, null],
    ]) {
        const { card } = drawAt(st);
        if (step === null) {
            assert.equal(card, undefined, `st ${st}`);
            continue;
        }
        assert.equal(card.args[0], TITLES[step - 1], `st ${st}`);
        assert.ok(near(card.globalAlpha, alpha, 2e-3), `alpha ${card.globalAlpha} at st ${st}`);
    }
    for (let st = 0; st < 40; st += 0.05) {
        const cards = drawAt(st).texts.filter((o) => TITLES.includes(o.args[0]));
        assert.ok(cards.length <= 1, `one card at most at ${st}`);
    }
});

test('a card is sized by its texts and set in its fonts, centred on the page', () => {
    const { texts } = drawAt(8);
    assert.deepEqual(
        texts.map((o) => [o.args[0], o.args[1], o.args[2], o.font]),
        [
            ['STEP 1 / 4', 640, 184, '600 10px Orbitron, sans-serif'],
            ['先学单按键 Tap', 640, 217, '700 28px "Noto Sans SC", sans-serif'],
            ['音符到判定线时，按一下判定区域', 640, 246, '400 15px "Noto Sans SC", sans-serif'],
        ],
    );
    // The fake measures glyphs half as wide as tall: the title (126 px) is the wider text.
    const boxes = opsOf(ctx, 'roundRect').map((o) => o.args);
    assert.deepEqual(boxes.slice(0, 2), [
        [545, 162, 190, 100, 18],
        [545.5, 162.5, 189, 99, 18],
    ]);
    assert.equal(texts[1].shadowBlur, 26);
    assert.deepEqual(
        texts.map((o) => [o.fillStyle, o.textBaseline, o.shadowBlur > 0 ? o.shadowColor : null]),
        [
            ['rgba(140,210,255,0.82)', 'middle', null],
            ['#f2f9ff', 'middle', 'rgba(110,200,255,0.85)'],
            ['rgba(198,220,248,0.86)', 'middle', null],
        ],
    );
    const [fill] = opsOf(ctx, 'fill');
    const [outline] = opsOf(ctx, 'stroke');
    assert.deepEqual(
        [fill.fillStyle, outline.strokeStyle, outline.lineWidth],
        ['rgba(6,10,22,0.56)', 'rgba(120,200,255,0.16)', 1],
    );

    useWindow(360, 640);
    const narrow = drawAt(8).texts;
    assert.equal(narrow[1].font, '700 21px "Noto Sans SC", sans-serif');
    assert.equal(narrow[2].font, '400 13px "Noto Sans SC", sans-serif');
    useWindow(1280, 720);
});

test('the next-note highlight: its window, fade, beam and key outline', () => {
    assert.equal(drawAt(5.8).beam, undefined, 'nothing before 5.842 s');
    const { beam, strokes } = drawAt(FIRST - 1.65);
    const { fieldX, laneW, judgeY } = layout;
    assert.deepEqual(beam.args, [fieldX + 3, judgeY - 420, laneW - 6, 420]);
    const stops = beam.fillStyle.stops;
    assert.equal(stops[0][1], 'rgba(66,232,255,0)');
    const [, , , , a] = /^rgba\((\d+),(\d+),(\d+),([\d.]+)\)$/.exec(stops[1][1]);
    assert.ok(near(Number(a), 0.18 * 0.5), 'opacity 0.18 × fade at the line');
    assert.ok(stops[1][1].startsWith('rgba(66,232,255,'));
    const outline = strokes.at(-1);
    assert.ok(near(outline.globalAlpha, 0.5, 1e-6));
    assert.equal(outline.shadowBlur, 20);
    assert.equal(outline.lineWidth, 2);
    assert.equal(outline.shadowColor, LANE_COLORS[0]);
    const [, pulseAlpha] = /^rgba\(66,232,255,([\d.]+)\)$/.exec(outline.strokeStyle);
    assert.ok(pulseAlpha >= 0.55 - 1e-9 && pulseAlpha <= 0.9 + 1e-9, `key outline ${outline.strokeStyle}`);
    assert.deepEqual(opsOf(ctx, 'roundRect').at(-1).args, [fieldX + 6, judgeY + 8, laneW - 12, 34, 9]);
    // Out over 0.4 s after the note's time.
    assert.ok(near(drawAt(FIRST + 0.2).strokes.at(-1).globalAlpha, 0.5, 1e-6));
    assert.equal(drawAt(FIRST + 0.41).beam, undefined);
});

test('the highlight skips held and judged notes and asks to hold on a hold', () => {
    const notes = buildTutorialChart();
    const hold = notes[24];
    for (const n of notes.slice(0, 24)) n.judged = true;
    assert.equal(
        drawAt(hold.t - 1.5, notes).texts.some((o) => o.args[0] === '按住不放'),
        false,
    );
    const hint = drawAt(hold.t - 1.2, notes).texts.find((o) => o.args[0] === '按住不放');
    const { fieldX, laneW, judgeY } = layout;
    assert.deepEqual(hint.args.slice(1), [fieldX + 1.5 * laneW, judgeY - 30]);
    assert.equal(hint.font, '600 11px "Noto Sans SC", sans-serif');
    assert.equal(hint.fillStyle, 'rgba(157,123,255,0.95)');
    assert.ok(near(hint.globalAlpha, 1), 'at the highlight’s opacity, full 1.2 s ahead');
    assert.equal(hint.shadowBlur, 0);

    hold.holding = true;
    const next = notes[25];
    const { beam } = drawAt(next.t - 1.0, notes);
    assert.equal(beam.args[0], fieldX + next.lane * laneW + 3, 'points past the held note');

    for (const n of notes) n.judged = true;
    hold.holding = false;
    assert.equal(drawAt(38, notes).beam, undefined, 'nothing after the last note');
});
