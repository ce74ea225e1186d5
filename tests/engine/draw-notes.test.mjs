import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState, layout } from './draw-env.mjs';
import { opsOf } from './fake-canvas.mjs';
import { drawNotes, holdExtent } from '../../engine/presentation/notes.js';
import { noteSprites } from '../../engine/presentation/sprites.js';
import { SETTINGS } from '../../engine/core/settings.js';

const tap = (t, lane, extra = {}) => ({ t, lane, isHold: false, judged: false, holding: false, chord: 0, ...extra });
const hold = (t, end, lane, extra = {}) => ({ ...tap(t, lane), isHold: true, end, ...extra });

// Centre y of every head drawn from a note sprite.
function headCentres(ctx) {
    return opsOf(ctx, 'drawImage')
        .filter((o) => noteSprites.some((s) => s.canvas === o.args[0]))
        .map((o) => o.args[2] + 20 + layout.noteH / 2);
}

test('a head falls by the time-to-position rule and lies on the line at its time', () => {
    const ctx = useWindow(1280, 720);
    assert.ok(Math.abs(layout.pxPerSec - 438.97) < 0.01);
    runState({ songTime: 9.0, notes: [tap(10.0, 1)] });
    drawNotes();
    const [img] = opsOf(ctx, 'drawImage');
    assert.equal(img.args[0], noteSprites[1].canvas);
    assert.equal(img.args[1], layout.fieldX + layout.laneW + 7 - 20);
    assert.ok(Math.abs(headCentres(ctx)[0] - 151.4) < 0.1);
    assert.deepEqual(img.args.slice(3), [layout.laneW - 14 + 40, layout.noteH + 40]);

    ctx.ops.length = 0;
    runState({ songTime: 10.0, notes: [tap(10.0, 1)] });
    drawNotes();
    assert.ok(Math.abs(headCentres(ctx)[0] - layout.judgeY) < 1e-9);
});

test('heads more than 70 px outside the canvas are skipped', () => {
    const ctx = useWindow(1280, 720);
    const at = (y) => (layout.judgeY - y) / layout.pxPerSec; // due time for a head at y, songTime 0
    const cases = [
        [-71, 0],
        [-69.99, 1],
        [720 + 69.99, 1],
        [720 + 71, 0],
    ];
    for (const [y, drawn] of cases) {
        ctx.ops.length = 0;
        runState({ songTime: 0, notes: [tap(at(y), 0)] });
        drawNotes();
        assert.equal(opsOf(ctx, 'drawImage').length, drawn, `head at y ${y}`);
    }
});

test('judged and held notes draw no head', () => {
    const ctx = useWindow(1280, 720);
    runState({ notes: [tap(0.2, 0, { judged: true }), hold(0, 1, 1, { holding: true })] });
    drawNotes();
    assert.deepEqual(headCentres(ctx), []);
});

test('hold body extent: tail past the line, held, late unheld head', () => {
    useWindow(1280, 720);
    const { judgeY, pxPerSec } = layout;
    const st = 5;
    runState({ songTime: st });
    // Tail 13 px below the line: nothing; 11 px below: still drawn.
    assert.equal(holdExtent(hold(st - 1, st - 13 / pxPerSec, 0)), null);
    assert.notEqual(holdExtent(hold(st - 1, st - 11 / pxPerSec, 0)), null);

    // Held, tail 100 px above: body from the tail down to the line.
    const held = holdExtent(hold(st - 0.3, st + 100 / pxPerSec, 0, { holding: true }));
    assert.ok(Math.abs(held.topY - (judgeY - 100)) < 1e-9);
    assert.equal(held.botY, judgeY);

    // Held with the tail 1 px above the line: a 2 px stub above the line.
    const stub = holdExtent(hold(st - 0.3, st + 1 / pxPerSec, 0, { holding: true }));
    assert.equal(stub.topY, judgeY - 2);

    // Late and not held, head 30 px below the line: the body stops at the line.
    const late = holdExtent(hold(st - 30 / pxPerSec, st + 0.5, 0));
    assert.equal(late.botY, judgeY);

    // A body whose bottom is more than 60 px above the top is not drawn.
    assert.equal(holdExtent(hold(st + (judgeY + 61) / pxPerSec, st + 3, 0)), null);
});

test('a held hold shows its body, tail cap and burning bar, and no head', () => {
    const ctx = useWindow(1280, 720);
    const { judgeY, pxPerSec, laneW, fieldX, DPR } = layout;
    runState({ songTime: 2, notes: [hold(1.8, 2 + 100 / pxPerSec, 2, { holding: true })] });
    drawNotes();
    assert.equal(opsOf(ctx, 'drawImage').length, 0);

    const bw = laneW * 0.5;
    const bx = fieldX + 2 * laneW + (laneW - bw) / 2;
    const rects = opsOf(ctx, 'roundRect').map((o) => o.args);
    const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 1e-6);
    assert.ok(
        rects.some((r) => near(r, [bx, judgeY - 100, bw, 100, 7])),
        'body from the tail to the line',
    );
    assert.ok(
        rects.some((r) => near(r, [bx - 5, judgeY - 104, bw + 10, 8, 4])),
        'tail cap',
    );

    const [bar] = opsOf(ctx, 'rect');
    assert.deepEqual(bar.args, [bx - 8, judgeY - 2, bw + 16, 4]);
    // The bar's fill is the lane's unit gradient stretched over the bar's width.
    const barFill = ctx.ops[ctx.ops.indexOf(bar) + 2];
    assert.equal(barFill.op, 'fill');
    assert.deepEqual(
        barFill.fillStyle.stops.map((s) => s[1]),
        ['rgba(255,95,200,0)', 'rgba(255,95,200,0.95)', 'rgba(255,95,200,0)'],
    );
    const stretch = ctx.ops[ctx.ops.indexOf(bar) + 1];
    assert.deepEqual(stretch.args, [DPR * (bw + 16), 0, 0, DPR, DPR * (bx - 8), 0]);
    // And the transform is back to the plain pixel-ratio scale afterwards.
    assert.deepEqual(ctx.ops.at(-1).args, [DPR, 0, 0, DPR, 0, 0]);
});

test('hold bodies are drawn before every head', () => {
    const ctx = useWindow(1280, 720);
    runState({ songTime: 0, notes: [tap(0.5, 0), hold(0.6, 1.2, 1)] });
    drawNotes();
    const ops = ctx.ops.map((o) => o.op);
    assert.ok(ops.lastIndexOf('roundRect') < ops.indexOf('drawImage'));
});

test('chord outline only with the hint on, its glow growing with the chord size', () => {
    const ctx = useWindow(1280, 720);
    const notes = [tap(0.5, 0, { chord: 2 }), tap(0.5, 1, { chord: 4 }), tap(0.8, 2)];
    const heads = () => opsOf(ctx, 'drawImage').map((o) => o.shadowBlur);

    SETTINGS.chordHint = false;
    runState({ notes });
    drawNotes();
    assert.deepEqual(heads(), [0, 0, 0]);
    assert.equal(opsOf(ctx, 'arc').length, 0);

    ctx.ops.length = 0;
    SETTINGS.chordHint = true;
    drawNotes();
    SETTINGS.chordHint = false;
    assert.deepEqual(heads(), [18, 26, 0]);
    // Each chord head gets the two outlines and an exclamation dot centred in the head.
    assert.equal(opsOf(ctx, 'stroke').length, 4);
    const dots = opsOf(ctx, 'arc');
    assert.equal(dots.length, 2);
    const hx = layout.fieldX + 7;
    assert.ok(Math.abs(dots[0].args[0] - (hx + (layout.laneW - 14) / 2)) < 1e-9);
    assert.equal(dots[0].fillStyle, 'rgba(255,255,255,0.97)');
});
