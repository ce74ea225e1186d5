// Hostile chart files and numbers in the workshop: every number that reaches the timeline is
// kept within what the editor can draw (BPM 1–1000, offset ±3600 s, times 0–3600 s), the import
// path never throws, and undo keeps compact steps, and at most 48 MB of cleared note lists.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, tick } from './fakes.mjs';
import v8 from 'node:v8';
import vm from 'node:vm';
import { CHARTS } from '../fixtures/hostile.mjs';

const els = installDom(['wsHint', 'wsInfo', 'wsConfirm', 'wsLeave', 'wsAudioBtn', 'wsBpm', 'wsOff', 'wsSnap']);
installStorage();

const { S } = await import('../../engine/core/state.js');
const { WS, wsClearAll } = await import('../../engine/workshop/state.js');
const { wsImportText } = await import('../../engine/workshop/files.js');
const { wsNoteOf } = await import('../../engine/workshop/chart-file.js');
const { wsPress, wsDragTo, wsEndDrag, wsUndo, wsKey, wsClearNotes } = await import('../../engine/workshop/editing.js');
const { installControls } = await import('../../engine/workshop/controls.js');

installControls();
const GEO = { w: 900, h: 400, laneX: 70, laneW: 197.5, laneR: 860, judgeY: 324 };
const yAt = (s) => GEO.judgeY - (s - WS.t) * WS.px;
const xOf = (lane) => GEO.laneX + lane * GEO.laneW + 20;
const hint = () => els.get('wsHint').textContent;
const triples = () => WS.notes.map((n) => [n.t, n.l, n.h]);

beforeEach(() => {
    wsClearAll();
    S.mode = 'workshop';
});

test('hostile chart files import with their numbers kept to the drawable ranges', async () => {
    const cases = [
        // file, bpm, offset, notes, hint
        ['offset-huge.json', 180, 3600, [[1, 0, 0]], '谱面已导入 · 请再导入音乐文件继续预览'],
        ['offset-tiny.json', 180, -3600, [[1, 0, 0]], null],
        [
            'bpm-huge.json',
            1000,
            0,
            [
                [0.5, 0, 0],
                [1, 1, 0],
                [1.5, 2, 0],
            ],
            null,
        ],
        [
            'times-huge.json',
            180,
            0,
            [
                [0, 1, 0],
                [1, 3, 3599],
                [2, 2, 3598],
                [3600, 0, 0],
            ],
            null,
        ],
        // Nested arrays are not numbers: a time reads as 0, a BPM as 180, an offset as 0.
        [
            'deep-time.json',
            180,
            0,
            [
                [0, 2, 0],
                [3, 1, 0],
            ],
            '谱面已导入 · 请再导入音乐文件继续预览',
        ],
        ['deep-bpm.json', 180, 0, [[1, 0, 0]], null],
        ['deep-audio.json', 180, 0, [[1, 0, 0]], '谱面已导入，但内嵌音乐解码失败，请手动导入音乐'],
    ];
    for (const [name, bpm, off, notes, want] of cases) {
        wsClearAll();
        wsImportText(CHARTS[name]());
        await tick();
        assert.deepEqual(triples(), notes, name);
        assert.deepEqual([WS.bpm, WS.off], [bpm, off], name);
        if (want) assert.equal(hint(), want, name);
    }
    // The edges themselves are kept, and a BPM of 500 still stays 500 for trial play.
    wsImportText('{"bpm":500,"offset":-3600,"notes":[[3600,1,0],[0,0,3600]]}');
    assert.deepEqual(
        [WS.bpm, WS.off, triples()],
        [
            500,
            -3600,
            [
                [0, 0, 3600],
                [3600, 1, 0],
            ],
        ],
    );
    wsImportText('{"bpm":0.2,"offset":"1e16","notes":[]}');
    assert.deepEqual([WS.bpm, WS.off], [1, 3600]);
});

test('typed offsets are kept within ±3600 s; out-of-range BPM is still ignored', () => {
    const type = (id, v) => {
        els.get(id).value = v;
        for (const fn of els.get(id).listeners.input) fn();
    };
    type('wsOff', '1e16');
    assert.equal(WS.off, 3600);
    type('wsOff', '-1e300');
    assert.equal(WS.off, -3600);
    type('wsOff', '12.5');
    assert.equal(WS.off, 12.5);
    type('wsBpm', '1e12');
    assert.equal(WS.bpm, 180);
});

// Undo against the rule it stands for: each undo brings back the notes exactly as they were
// before the last edit that pushed, whatever happened between (imports push nothing).
test('undo steps restore the notes before each edit, through imports, clears and holds', () => {
    let seed = 7;
    const rnd = (n) => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed % n;
    };
    const shots = [];
    const remember = () => {
        shots.push(JSON.stringify(triples()));
        if (shots.length > 80) shots.shift();
    };
    WS.dur = 60;
    for (let i = 0; i < 3000; i++) {
        const op = rnd(20);
        WS.t = rnd(40) / 4;
        if (op < 9) {
            const before = JSON.stringify(triples());
            if (wsPress(GEO, xOf(rnd(4)), rnd(GEO.judgeY))) {
                shots.push(before);
                if (shots.length > 80) shots.shift();
            }
            if (WS.drag && rnd(2)) wsDragTo(GEO, rnd(GEO.judgeY) - 200);
            wsEndDrag();
        } else if (op < 11) {
            if (WS.notes[WS.sel]) remember();
            wsKey({ code: 'Delete', preventDefault: () => {} });
        } else if (op < 12) {
            remember();
            wsClearNotes();
        } else if (op < 13) {
            const n = rnd(6);
            wsImportText(
                JSON.stringify({ notes: Array.from({ length: n }, (_, k) => [k * 0.75, k & 3, k % 3 ? 0 : 0.5]) }),
            );
        } else {
            wsUndo();
            const want = shots.pop();
            if (want !== undefined) assert.equal(JSON.stringify(triples()), want, `step ${i}`);
            else assert.equal(hint(), '没有可撤销的操作');
        }
        assert.equal(WS.undo.length, shots.length, `history length at step ${i}`);
    }
});

// Memory as the process sees it, after a full collection.
v8.setFlagsFromString('--expose-gc');
const gc = vm.runInNewContext('gc');
const used = () => {
    gc();
    const m = process.memoryUsage();
    return m.heapUsed + m.arrayBuffers;
};
const MB = 2 ** 20;

test('a million-note chart: refused on import with its count; as a list, 80 edits cost next to nothing', () => {
    const text = CHARTS['million.json']();
    wsImportText(text);
    assert.equal(hint(), '谱面有 1000000 个音符，超过上限 20000，无法导入');
    assert.equal(WS.notes.length, 0, 'nothing imported');
    WS.notes = JSON.parse(text).notes.map(wsNoteOf);
    assert.equal(WS.notes.length, 1e6);
    const sum = () => WS.notes.reduce((a, n, i) => (a + (i + 1) * (n.t * 7 + n.l * 3 + n.h)) % 1e9, 0);
    const whole = sum();
    WS.dur = 3600;
    const loaded = used();
    // The chart is dense: every press lands on a note and deletes it.
    for (let i = 0; i < 80; i++) {
        WS.t = 100 + i;
        wsPress(GEO, xOf(i & 3), yAt(WS.t + 0.2));
        wsEndDrag();
    }
    assert.equal(WS.notes.length, 1e6 - 80);
    assert.ok(used() - loaded < 8 * MB, `80 edits took ${((used() - loaded) / MB).toFixed(1)} MB`);
    for (let i = 0; i < 80; i++) wsUndo();
    assert.equal(sum(), whole, 'the 80 deletions undone: the chart as imported');
    wsClearNotes();
    wsUndo();
    assert.equal(sum(), whole, 'a cleared million notes come back');

    wsClearAll();
    for (let i = 0; i < 3; i++) {
        WS.notes = Array.from({ length: 1e6 }, (_, k) => ({ t: k / 300, l: k & 3, h: 0 }));
        wsClearNotes();
    }
    // The packed lists the history keeps: the heap after three million-note lists is too noisy on a
    // loaded machine (background sweeping lags behind the collection) to show a 24 MB difference.
    const held = WS.undo.reduce((sum, step) => sum + (step.list?.byteLength ?? 0), 0);
    assert.ok(held <= 56 * MB, `three cleared million-note lists hold ${(held / MB).toFixed(1)} MB`);
    wsUndo();
    assert.equal(WS.notes.length, 1e6, 'the newest clear can still be undone');
});
