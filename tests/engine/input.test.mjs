import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

installDom(['game']);
installStorage();
installAudio();

const { S } = await import('../../engine/core/state.js');
const L = await import('../../engine/presentation/layout.js');
const { installLayout, resize } = await import('../../engine/presentation/resize.js');
const I = await import('../../engine/core/input.js');
const { chartNotes } = await import('../../engine/core/run.js');
const { beginRun } = await import('../../engine/core/flow.js');
const { SETTINGS } = await import('../../engine/core/settings.js');
const { rebuildKeymap } = await import('../../engine/core/keys.js');

installLayout();
resize();

function keyEvent(code, repeat = false) {
    const e = { code, repeat, prevented: false };
    e.preventDefault = () => {
        e.prevented = true;
    };
    return e;
}
const pointer = (id, lane, dx = 0.5) => ({ pointerId: id, clientX: L.fieldX + (lane + dx) * L.laneW });

beforeEach(() => {
    SETTINGS.keys = ['KeyD', 'KeyF', 'KeyJ', 'KeyK'];
    rebuildKeymap(SETTINGS.keys);
    S.auto = false;
    beginRun(
        chartNotes([
            [0, 0],
            [0, 1],
            [0, 2, 5],
            [0, 3],
        ]),
        null,
        'song',
        { id: 's', dur: 60, bpm: 120 },
    );
    S.songTime = 0;
});

test('lane keys press and judge; repeats and unbound keys do nothing', () => {
    const d = keyEvent('KeyD');
    I.onKeyDown(d);
    assert.equal(d.prevented, true);
    assert.equal(S.press[0], true);
    assert.equal(S.notes[0].res, 'perfect');

    S.notes[0].judged = false;
    const rep = keyEvent('KeyD', true);
    I.onKeyDown(rep);
    assert.equal(rep.prevented, true, 'a repeat is still kept from its default');
    assert.equal(S.notes[0].judged, false, 'but judges nothing');

    const q = keyEvent('KeyQ');
    I.onKeyDown(q);
    assert.equal(q.prevented, false, 'an unbound key keeps its default');

    I.onKeyUp(keyEvent('KeyD'));
    assert.equal(S.press[0], false);
});

test('Space bound to a lane presses it during a run; outside a run keys do nothing but release', () => {
    SETTINGS.keys = ['Space', 'KeyF', 'KeyJ', 'KeyK'];
    rebuildKeymap(SETTINGS.keys);
    const sp = keyEvent('Space');
    I.onKeyDown(sp);
    assert.equal(sp.prevented, true);
    assert.equal(S.press[0], true);

    S.mode = 'select';
    const f = keyEvent('KeyF');
    I.onKeyDown(f);
    assert.equal(S.press[1], false, 'no lane lights outside a run');
    assert.equal(f.prevented, false);
    S.press[1] = true;
    I.onKeyUp(keyEvent('KeyF'));
    assert.equal(S.press[1], false, 'a release is handled in every mode');
});

test('pointers: lanes by x only, edges outside, each pointer keeps its own lane', () => {
    I.onPointerDown({ pointerId: 1, clientX: L.fieldX - 1 });
    I.onPointerDown({ pointerId: 2, clientX: L.fieldX + 4 * L.laneW });
    assert.deepEqual(S.press, [false, false, false, false], 'left of the field and its right edge');

    I.onPointerDown(pointer(3, 1));
    I.onPointerDown(pointer(4, 2));
    assert.deepEqual(S.press, [false, true, true, false]);
    assert.equal(S.notes[2].holding, true);
    I.onPointerUp({ pointerId: 3, clientX: L.fieldX + 3.5 * L.laneW });
    assert.deepEqual(S.press, [false, false, true, false], 'a slid pointer releases its own lane');

    // Two pointers on one lane: either release clears the lane and breaks its hold.
    I.onPointerDown(pointer(5, 2, 0.1));
    I.onPointerUp({ pointerId: 5 });
    assert.equal(S.press[2], false);
    assert.equal(S.notes[2].res, 'miss');
    I.onPointerUp({ pointerId: 4 });
    I.onPointerUp({ pointerId: 99 });
    assert.equal(I.laneAt(L.fieldX), 0);
});

test('Esc pauses and resumes a run, and is never a lane key', () => {
    SETTINGS.keys = ['Escape', 'KeyF', 'KeyJ', 'KeyK'];
    rebuildKeymap(SETTINGS.keys);
    const esc = keyEvent('Escape');
    I.onKeyDown(esc);
    assert.equal(esc.prevented, true);
    assert.equal(S.mode, 'paused');
    assert.equal(S.press[0], false);
    I.onKeyDown(keyEvent('Escape'));
    assert.equal(S.resumeCd, 3);
    I.onKeyDown(keyEvent('Escape'));
    assert.equal(S.resumeCd, 0);
    S.mode = 'result';
    const other = keyEvent('Escape');
    I.onKeyDown(other);
    assert.equal(other.prevented, false);
});
