import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState, layout } from './draw-env.mjs';
import { opsOf } from './fake-canvas.mjs';
import { drawField } from '../../engine/presentation/field.js';
import { drawJudgeLine } from '../../engine/presentation/judge-line.js';
import { fieldSprite, laneGlowSprites } from '../../engine/presentation/sprites.js';

const BAR = 'rgba(150,200,255,0.1)';
const BEAT = 'rgba(150,200,255,0.045)';

function beatLines(ctx) {
    return opsOf(ctx, 'fillRect').map((o) => ({ y: o.args[1], bar: o.fillStyle === BAR, fill: o.fillStyle }));
}

test('the field is dimmed on the home screen and in the guide, with nothing of a run on it', () => {
    for (const [mode, alpha, lines] of [
        ['home', 0.45, false],
        ['guide', 0.45, false],
        ['select', 1, false],
        ['playing', 1, true],
        ['paused', 1, true],
    ]) {
        const ctx = useWindow(1280, 720);
        runState({ mode, songTime: 0.2, press: [true, false, false, false] });
        drawField(1);
        const [img] = opsOf(ctx, 'drawImage');
        assert.equal(img.args[0], fieldSprite, mode);
        assert.deepEqual(img.args.slice(1), [layout.fieldX, 0, layout.fieldW, 720], mode);
        assert.equal(img.globalAlpha, alpha, mode);
        assert.equal(beatLines(ctx).length > 0, lines, mode);
        assert.equal(ctx.globalAlpha, 1, mode);
    }
});

test('beat lines at 120 bpm reach about 1.39 s ahead, every fourth one brighter', () => {
    const ctx = useWindow(1280, 720);
    const { judgeY, pxPerSec, fieldX, fieldW } = layout;
    // Beats -4, -3, -2 lie at 0, 0.5 and 1.0 s ahead of song time -2.1; beat -1 (1.6 s) is past the top.
    runState({ songTime: -2.1, beat: 0.5, beatOff: 0 });
    drawField(1);
    const lines = beatLines(ctx);
    const ahead = lines.map((l) => (judgeY - l.y) / pxPerSec);
    assert.deepEqual(
        ahead.map((a) => Math.round(a * 1000) / 1000),
        [0.1, 0.6, 1.1],
    );
    assert.deepEqual(
        lines.map((l) => l.bar),
        [true, false, false],
    );
    assert.ok(lines.every((l) => l.fill === BAR || l.fill === BEAT));
    const [first] = opsOf(ctx, 'fillRect');
    assert.deepEqual([first.args[0], first.args[2], first.args[3]], [fieldX + 3, fieldW - 6, 1]);
    // The look-ahead limit itself: y must not pass -20.
    assert.ok(Math.abs((judgeY + 20) / pxPerSec - 1.39) < 0.01);
});

test('a line exactly on the judgement line is drawn, beat offset shifts beat 0', () => {
    const ctx = useWindow(1280, 720);
    runState({ songTime: 0.3, beat: 0.5, beatOff: 0.3 });
    drawField(1);
    const lines = beatLines(ctx);
    assert.equal(lines[0].y, layout.judgeY);
    assert.equal(lines[0].bar, true);
});

test('beat-line loop is bounded by the rows it can fill, whatever the beat or offset', () => {
    for (const [beat, beatOff] of [
        [6e-11, 0],
        [0.5, 1e16],
        [1e-300, -1e300],
    ]) {
        const ctx = useWindow(1280, 720);
        runState({ songTime: 1, beat, beatOff });
        drawField(1);
        const n = beatLines(ctx).length;
        assert.ok(n <= layout.judgeY + 21, `beat ${beat}, offset ${beatOff}: ${n} lines`);
    }
});

test('pressed lanes glow only while playing', () => {
    for (const mode of ['playing', 'paused']) {
        const ctx = useWindow(1280, 720);
        const { fieldX, laneW, judgeY } = layout;
        runState({ mode, press: [false, false, true, false] });
        drawField(1);
        const glows = opsOf(ctx, 'drawImage').filter((o) => laneGlowSprites.includes(o.args[0]));
        if (mode === 'paused') {
            assert.equal(glows.length, 0);
            continue;
        }
        assert.equal(glows.length, 1);
        assert.equal(glows[0].args[0], laneGlowSprites[2]);
        assert.deepEqual(glows[0].args.slice(1), [fieldX + 2 * laneW + 2, judgeY - 340, laneW - 4, 380]);
    }
});

test('key caps: pressed ones glow in the lane colour with a dark label, labels from the key map', () => {
    const ctx = useWindow(1280, 720);
    const { fieldX, laneW, judgeY } = layout;
    runState({ press: [false, true, false, false] });
    drawJudgeLine(0.5);

    const [line] = opsOf(ctx, 'stroke');
    assert.equal(line.lineWidth, 2 + 1.4 * 0.5);
    assert.equal(line.shadowBlur, 14 + 12 * 0.5);
    assert.deepEqual(line.strokeStyle.args, [fieldX, 0, fieldX + 4 * laneW, 0]);

    const labels = opsOf(ctx, 'fillText');
    assert.deepEqual(
        labels.map((o) => o.args[0]),
        ['D', 'F', 'J', 'K'],
    );
    assert.deepEqual(labels[1].args.slice(1), [fieldX + laneW * 1.5, judgeY + 25.5]);
    assert.deepEqual(
        labels.map((o) => o.fillStyle),
        ['rgba(180,210,255,0.5)', '#04060f', 'rgba(180,210,255,0.5)', 'rgba(180,210,255,0.5)'],
    );
    assert.equal(labels[0].font, '700 13px Rajdhani, Noto Sans SC, sans-serif');

    const fills = opsOf(ctx, 'fill');
    assert.deepEqual(
        fills.map((o) => [o.fillStyle, o.shadowBlur]),
        [
            ['rgba(66,232,255,0.1)', 0],
            ['rgba(157,123,255,0.85)', 24],
            ['rgba(255,95,200,0.1)', 0],
            ['rgba(255,207,77,0.1)', 0],
        ],
    );
    const caps = opsOf(ctx, 'roundRect').map((o) => o.args);
    assert.deepEqual(caps[3], [fieldX + 3 * laneW + 7, judgeY + 9, laneW - 14, 32, 8]);
});
