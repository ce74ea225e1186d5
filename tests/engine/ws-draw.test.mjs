// Workshop timeline drawing over the recording canvas: grid density, bar numbers, the waveform
// stretch, a tap on the judgement line and the capped backing store.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { makeFakeCanvas, opsOf } from './fake-canvas.mjs';

const cv = makeFakeCanvas();
Object.assign(cv, { id: 'wsCanvas', clientWidth: 900, clientHeight: 400 });
// The shared recorder knows no clip or dash; these record into the same list.
const ctx = cv.getContext('2d');
for (const op of ['clip', 'setLineDash']) ctx[op] = (...args) => ctx.ops.push({ op, args });
globalThis.window = { devicePixelRatio: 1, addEventListener: () => {} };
globalThis.document = { getElementById: (id) => (id === 'wsCanvas' ? cv : null) };

const { WS, wsClearAll } = await import('../../engine/workshop/state.js');
const { wsDraw } = await import('../../engine/workshop/draw.js');

// 900 × 400: lanes from 70 to 860, judgement line at 324.
const JUDGE_Y = 324;
const SUB = 'rgba(130,180,240,0.07)';

function draw(fields = {}) {
    Object.assign(WS, fields);
    cv.ctx.ops.length = 0;
    wsDraw();
    return cv.ctx.ops;
}

// Horizontal grid lines of one colour, as the y of their start points.
const linesOf = (ops, colour) => {
    const ys = [];
    ops.forEach((o, i) => {
        if (o.op === 'stroke' && o.strokeStyle === colour && ops[i - 2]?.op === 'moveTo') ys.push(ops[i - 2].args[1]);
    });
    return ys;
};

beforeEach(() => {
    wsClearAll();
    window.devicePixelRatio = 1;
});

test('sub-beat lines only at 9 px or more, none with 1/4', () => {
    const cases = [
        // bpm, snap, zoom, sub-beat lines expected
        [180, 16, 110, true], // step 0.083 s is 9.2 px
        [180, 16, 107, false],
        [180, 8, 54, true],
        [180, 4, 300, false],
    ];
    for (const [bpm, snap, px, want] of cases) {
        const ys = linesOf(draw({ bpm, snap, px }), SUB);
        assert.equal(ys.length > 0, want, `bpm ${bpm} snap ${snap} at ${px} px/s`);
    }
    // 1/16 at 180 BPM: three sub-beat lines between consecutive beats, none on a beat.
    const ys = linesOf(draw({ bpm: 180, snap: 16, px: 110 }), SUB);
    const beatPx = (60 / 180) * 110;
    for (const y of ys) {
        const beats = (JUDGE_Y + 0.5 - y) / beatPx;
        assert.ok(Math.abs(beats - Math.round(beats)) > 0.1, `sub-beat line at ${y} is off the beats`);
    }
});

test('bar numbers: 1 at the offset, 0 and -1 before it', () => {
    const ops = draw({ bpm: 120, off: 0.5, px: 40, t: 0.5 });
    const labels = new Map(
        opsOf(cv.ctx, 'fillText')
            .filter((o) => o.font.includes('9px'))
            .map((o) => [o.args[0], o.args]),
    );
    // A bar is 2 s = 80 px; bar 1 sits on the judgement line at t = offset.
    assert.deepEqual(labels.get('1'), ['1', 73, JUDGE_Y - 2]);
    assert.deepEqual(labels.get('0'), ['0', 73, JUDGE_Y + 80 - 2], 'one bar earlier, below the line (clipped)');
    assert.deepEqual(labels.get('2'), ['2', 73, JUDGE_Y - 80 - 2]);
    draw({ t: 0, off: 5 });
    const early = opsOf(cv.ctx, 'fillText').map((o) => o.args[0]);
    assert.ok(early.includes('-1') && early.includes('0'), `bars before the offset: ${early}`);
    assert.ok(ops.some((o) => o.op === 'clip'));
});

test('waveform rows only for song times within the music, from the judgement line up', () => {
    const waveRows = (ops) =>
        ops.filter((o) => o.op === 'stroke' && String(o.strokeStyle).startsWith('rgba(92,208,255,'));
    assert.equal(waveRows(draw()).length, 0, 'no music, no waveform');
    const peaks = new Array(2600).fill(0);
    peaks[1300] = 1;
    // 1 s of music at 110 px/s: rows from the judgement line up to 110 px above it.
    const rows = waveRows(draw({ peaks, peakN: 2600, dur: 1, t: 0, px: 110 }));
    assert.equal(rows.length, 111);
    const alphas = rows.map((o) => Number(/,([\d.]+)\)$/.exec(o.strokeStyle)[1]));
    assert.equal(Math.min(...alphas), 0.16);
    assert.ok(Math.max(...alphas) > 0.6, 'the loud middle is brighter');
    assert.ok(
        rows.every((o) => /,\d\.\d{3}\)$/.test(o.strokeStyle)),
        'opacity with three decimals',
    );
});

test('a tap at the judgement time sits on the line; the backing store is capped at twice the size', () => {
    WS.notes = [{ t: 2, l: 1, h: 0 }];
    const ops = draw({ t: 2 });
    const tapFill = ops.findIndex((o) => o.op === 'fill' && o.fillStyle === 'rgba(157,123,255,0.9)');
    assert.ok(tapFill > 0, 'the tap is drawn in its lane colour');
    const path = ops
        .slice(0, tapFill)
        .filter((o) => o.op === 'arcTo')
        .slice(-4);
    const ys = path.flatMap((o) => [o.args[1], o.args[3]]);
    assert.equal(Math.max(...ys), JUDGE_Y, 'lower edge on the judgement line');
    assert.equal(Math.min(...ys), JUDGE_Y - 9);

    window.devicePixelRatio = 3;
    draw();
    assert.deepEqual([cv.width, cv.height], [1800, 800]);
    window.devicePixelRatio = 0;
    draw();
    assert.deepEqual([cv.width, cv.height], [900, 400], 'no reported ratio counts as 1');
});

test('grid loops end whatever the offset or position: no more lines than the canvas has rows', () => {
    const gridLines = (ops) => ops.filter((o) => o.op === 'stroke' && /^rgba\((130|150),/.test(o.strokeStyle)).length;
    for (const fields of [
        { off: 1e16 },
        { off: -1e300 },
        { t: 2 ** 60, dur: 2 ** 60 },
        { off: 2 ** 53, snap: 16, px: 300 },
    ]) {
        const n = gridLines(draw({ bpm: 400, snap: 16, px: 300, ...fields }));
        assert.ok(n <= 2 * 400, `${JSON.stringify(fields)}: ${n} lines`);
    }
});
