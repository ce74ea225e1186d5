import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, installAudio } from './fakes.mjs';

const SCREENS = [
    'homeScreen',
    'selectScreen',
    'transScreen',
    'guideScreen',
    'pauseScreen',
    'resultScreen',
    'settingsScreen',
    'aboutScreen',
    'wsScreen',
];
const els = installDom([...SCREENS, 'pauseBtn', 'toast']);
installStorage();
const made = installAudio();

const { S } = await import('../../engine/core/state.js');
const { setPage } = await import('../../engine/core/page.js');
const screens = await import('../../engine/core/screens.js');
const audio = await import('../../engine/audio/context.js');
const loader = await import('../../engine/audio/song-loader.js');
const { goHome } = await import('../../engine/core/flow.js');

screens.bindUi();
const shown = () => SCREENS.filter((id) => !els.get(id).classList.contains('hidden'));

test('a second toast replaces the first and gets its own full time', () => {
    mock.timers.enable({ apis: ['setTimeout'] });
    const el = els.get('toast');
    screens.toast('第一条');
    mock.timers.tick(1000);
    screens.toast('第二条');
    assert.equal(el.textContent, '第二条');
    mock.timers.tick(2399);
    assert.equal(el.classList.contains('show'), true, 'still up 2399 ms after its own call');
    mock.timers.tick(1);
    assert.equal(el.classList.contains('show'), false);
    screens.toast('短', 500);
    mock.timers.tick(500);
    assert.equal(el.classList.contains('show'), false);
    mock.timers.reset();
});

test('goHome on the hub tears the run and the audio down and shows home alone', () => {
    setPage({ id: 'app_17knc8yw5v7', hub: true });
    audio.ensureAudio();
    loader.cacheSong('a', { decoded: true });
    loader.loadState.err = true;
    Object.assign(S, {
        mode: 'paused',
        resumeCd: 2,
        tut: true,
        song: {},
        notes: [{}],
        fx: [{}],
        pops: [{}],
        songTime: 12,
        finished: false,
        press: [true, true, false, false],
    });
    SCREENS.forEach((id) => els.get(id).classList.remove('hidden'));
    els.get('pauseBtn').classList.remove('hidden');

    goHome();
    assert.equal(made.at(-1).state, 'closed');
    assert.deepEqual([audio.ac, audio.master, audio.hitBus], [null, null, null]);
    assert.deepEqual([loader.songBuf, loader.songBufKey, loader.loadState.err], [null, null, false]);
    assert.deepEqual(
        {
            mode: S.mode,
            resumeCd: S.resumeCd,
            tut: S.tut,
            song: S.song,
            notes: S.notes,
            fx: S.fx,
            pops: S.pops,
            songTime: S.songTime,
            finished: S.finished,
            press: S.press,
        },
        {
            mode: 'home',
            resumeCd: 0,
            tut: false,
            song: null,
            notes: [],
            fx: [],
            pops: [],
            songTime: -99,
            finished: true,
            press: [false, false, false, false],
        },
    );
    assert.deepEqual(shown(), ['homeScreen']);
    assert.equal(els.get('pauseBtn').classList.contains('hidden'), true);
});

test('goHome on a pack page only navigates to the hub', () => {
    setPage({ id: 'app_17kncpv7haq', hub: false });
    S.mode = 'select';
    goHome();
    assert.equal(window.location.href, '/app/app_17knc8yw5v7');
    assert.equal(S.mode, 'select');
});

test('screens laid out ahead are laid out unseen, one per idle moment, and left as they were', () => {
    // Idle moments come by hand.
    let idle = [];
    globalThis.requestIdleCallback = (fn) => idle.push(fn);
    const idleMoment = () => idle.shift()();
    // What each layout read saw: the screen displayed but invisible.
    const reads = [];
    for (const id of SCREENS) {
        const el = els.get(id);
        el.classList.add('hidden');
        Object.defineProperty(el, 'offsetHeight', {
            configurable: true,
            get: () => reads.push([id, el.classList.contains('hidden'), el.style.visibility]) && 0,
        });
    }
    screens.setMode('home');
    screens.layoutAhead();
    idleMoment();
    assert.deepEqual(reads, [['settingsScreen', false, 'hidden']], 'one screen in the first idle moment');
    // The player opens song select before its turn: a showing screen is left alone.
    screens.setMode('select');
    idleMoment();
    idleMoment();
    idleMoment();
    assert.equal(idle.length, 0, 'done after the last screen');
    assert.deepEqual(
        reads.map(([id]) => id),
        ['settingsScreen', 'guideScreen', 'wsScreen'],
    );
    assert.ok(reads.every(([, hidden, visibility]) => !hidden && visibility === 'hidden'));
    assert.deepEqual(shown(), ['selectScreen']);
    assert.ok(
        SCREENS.every((id) => !els.get(id).style.visibility),
        'no screen stays invisible',
    );
    delete globalThis.requestIdleCallback;
});
