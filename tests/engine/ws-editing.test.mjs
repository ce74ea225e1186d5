// Workshop editing: the grid, hit testing, placing and drawing holds, undo, the keys, leaving.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage } from './fakes.mjs';

const els = installDom(['wsHint', 'wsInfo', 'wsConfirm', 'wsLeave', 'homeScreen', 'wsScreen']);
installStorage();

const { S } = await import('../../engine/core/state.js');
const { bindUi } = await import('../../engine/core/screens.js');
const { WS, wsClearAll, wsSnapT, wsPick, wsMarkSaved } = await import('../../engine/workshop/state.js');
const { wsPress, wsDragTo, wsEndDrag, wsUndo, wsKey, wsAskClear, wsClearNotes } =
    await import('../../engine/workshop/editing.js');
const { wsClose, installWorkshop } = await import('../../engine/workshop/screen.js');
const { showHome, wsTrial } = await import('../../engine/core/flow.js');

bindUi();
installWorkshop({ showHome, trial: wsTrial, hub: true });
// The geometry of an empty 900 × 400 canvas: lanes from 70, 200 px wide, judgement line at 324.
const GEO = { w: 900, h: 400, laneX: 70, laneW: 197.5, laneR: 860, judgeY: 324 };
const yAt = (s) => GEO.judgeY - (s - WS.t) * WS.px;
const xOf = (lane) => GEO.laneX + lane * GEO.laneW + 20;
const hint = () => els.get('wsHint').textContent;
const hidden = (id) => els.get(id).classList.contains('hidden');

function key(code, extra = {}) {
    const e = { code, defaultPrevented: false, preventDefault: () => (e.defaultPrevented = true), ...extra };
    wsKey(e);
    return e;
}

beforeEach(() => {
    wsClearAll();
    S.mode = 'workshop';
    els.get('wsConfirm').classList.add('hidden');
    els.get('wsLeave').classList.add('hidden');
});

test('snapping goes to the nearest step, halves up, rounded to 1 ms and never below 0', () => {
    const cases = [
        // bpm, snap, offset, time, expected
        [180, 8, 0, 1.23, 1.167],
        [120, 8, 0, 0.125, 0.25],
        [120, 8, 0, 0.124, 0],
        [120, 4, 0.1, 0.61, 0.6],
        [120, 16, 0.3, 0.05, 0.05],
        [120, 8, 0.1, 0.0, 0.1],
        [120, 8, 0.2, -0.5, 0],
        [500, 4, 0, 0.16, 0.15],
        [0, 8, 0, 1.23, 1.167],
    ];
    for (const [bpm, snap, off, s, want] of cases) {
        Object.assign(WS, { bpm, snap, off });
        assert.equal(wsSnapT(s), want, `bpm ${bpm} snap ${snap} off ${off} at ${s}`);
    }
});

test('picking: 11 px or 0.075 s around a head, anywhere along a hold, latest note first', () => {
    WS.notes = [
        { t: 1, l: 0, h: 0 },
        { t: 2, l: 1, h: 1 },
        { t: 2.05, l: 1, h: 0 },
    ];
    WS.px = 110;
    assert.equal(wsPick(0, 1.099), 0);
    assert.equal(wsPick(0, 0.901), 0);
    assert.equal(wsPick(0, 1.11), -1);
    assert.equal(wsPick(1, 1), -1, 'other lane');
    assert.equal(wsPick(1, 2.6), 1, 'along the hold');
    assert.equal(wsPick(1, 3.09), 1, 'tail plus tolerance');
    assert.equal(wsPick(1, 2.05), 2, 'overlap: the later-starting note');
    WS.px = 300;
    assert.equal(wsPick(0, 1.074), 0, 'the floor of 0.075 s holds when 11 px is less');
    assert.equal(wsPick(0, 1.08), -1);
});

test('a press places a snapped, selected tap; a press on a note deletes it', () => {
    WS.t = 0;
    assert.equal(wsPress(GEO, xOf(2), yAt(1.23)), true);
    assert.deepEqual(WS.notes, [{ t: 1.167, l: 2, h: 0 }]);
    assert.equal(WS.sel, 0);
    assert.equal(WS.drag, WS.notes[0]);
    wsEndDrag();
    wsPress(GEO, xOf(0), yAt(0.5));
    assert.equal(WS.sel, 0, 'the selection follows the new note after sorting');
    assert.deepEqual(
        WS.notes.map((n) => n.l),
        [0, 2],
    );
    wsEndDrag();
    wsPress(GEO, xOf(2), yAt(1.2));
    assert.deepEqual(WS.notes, [{ t: 0.5, l: 0, h: 0 }]);
    assert.equal(WS.sel, -1);
    assert.equal(WS.drag, null);
    for (const [x, y] of [
        [GEO.laneX - 1, 100],
        [GEO.laneR + 3, 100],
        [xOf(1), GEO.judgeY + 1],
        [xOf(1), -1],
    ]) {
        assert.equal(wsPress(GEO, x, y), false, `outside at ${x}, ${y}`);
    }
    assert.equal(WS.undo.length, 3, 'only presses that acted pushed a snapshot');
});

test('drawing a hold: lengths by grid step, a tap at or below the head', () => {
    const cases = [
        // snap at 120 bpm, steps above the head, expected length
        [8, 1, 0.25],
        [16, 1, 0],
        [16, 2, 0.25],
        [8, 4, 1],
        [8, -2, 0],
    ];
    for (const [snap, steps, want] of cases) {
        wsClearAll();
        Object.assign(WS, { bpm: 120, snap });
        const step = 2 / snap;
        wsPress(GEO, xOf(1), yAt(2));
        wsDragTo(GEO, yAt(2 + steps * step));
        assert.equal(WS.notes[0].h, want, `snap ${snap}, ${steps} steps`);
        wsEndDrag();
        wsUndo();
        assert.deepEqual(WS.notes, [], 'the whole press with its hold is one undo step');
    }
});

test('undo keeps the last 80 snapshots and then reports an empty history', () => {
    for (let i = 0; i < 85; i++) {
        WS.t = i * 0.5;
        wsPress(GEO, xOf(i % 4), 100);
        wsEndDrag();
    }
    assert.equal(WS.undo.length, 80);
    for (let i = 0; i < 80; i++) wsUndo();
    assert.equal(WS.notes.length, 5);
    assert.equal(WS.sel, -1);
    wsUndo();
    assert.equal(WS.notes.length, 5);
    assert.equal(hint(), '没有可撤销的操作');
});

test('clearing asks first, can be undone, and says so when already empty', () => {
    wsAskClear();
    assert.equal(hint(), '已经是空的了');
    assert.equal(hidden('wsConfirm'), true);
    wsPress(GEO, xOf(0), yAt(1));
    wsAskClear();
    assert.equal(hidden('wsConfirm'), false);
    wsClearNotes();
    assert.deepEqual(WS.notes, []);
    assert.equal(hidden('wsConfirm'), true);
    assert.equal(hint(), '已清空');
    wsUndo();
    assert.equal(WS.notes.length, 1);
});

test('keys: Delete removes the selection only, Home/End move, Space refuses without music', () => {
    assert.equal(key('Backspace').defaultPrevented, false, 'nothing selected: the box keeps its key');
    wsPress(GEO, xOf(3), yAt(1));
    wsEndDrag();
    assert.equal(key('Backspace').defaultPrevented, true);
    assert.deepEqual(WS.notes, []);
    assert.equal(key('Delete').defaultPrevented, false);

    WS.dur = 10;
    assert.equal(key('End').defaultPrevented, true);
    assert.equal(WS.t, 9.8);
    key('Home');
    assert.equal(WS.t, 0);
    WS.dur = 0;
    key('End');
    assert.equal(WS.t, 0, 'without music the timeline stays at 0');

    const space = key('Space');
    assert.equal(space.defaultPrevented, true, 'a space never reaches a text box');
    assert.equal(hint(), '先导入音乐再试玩');
    wsPress(GEO, xOf(0), yAt(1));
    wsEndDrag();
    key('KeyZ', { ctrlKey: true });
    assert.deepEqual(WS.notes, []);
    wsPress(GEO, xOf(1), yAt(1));
    wsEndDrag();
    for (const code of ['Space', 'Backspace', 'Escape']) {
        assert.equal(
            key(code, { isComposing: true }).defaultPrevented,
            false,
            `${code} while an input method composes`,
        );
    }
    assert.deepEqual(
        [WS.notes.length, S.mode, hidden('wsLeave')],
        [1, 'workshop', true],
        'composing keys leave the editor alone',
    );
    S.mode = 'home';
    assert.equal(key('Space').defaultPrevented, false, 'outside the workshop the keys are not ours');
});

test('leaving asks only while placed notes differ from the last export', () => {
    wsClose();
    assert.equal(S.mode, 'home', 'an empty chart leaves at once');

    S.mode = 'workshop';
    wsPress(GEO, xOf(0), yAt(1));
    wsEndDrag();
    wsClose();
    assert.equal(S.mode, 'workshop');
    assert.equal(hidden('wsLeave'), false);
    key('Escape');
    assert.equal(hidden('wsLeave'), true, 'Escape on the strip stays in the workshop');
    assert.equal(WS.notes.length, 1);

    wsMarkSaved();
    key('Escape');
    assert.equal(S.mode, 'home');
    assert.deepEqual(WS.notes, [], 'leaving discards the chart');
});
