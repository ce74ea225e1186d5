import test from 'node:test';
import assert from 'node:assert/strict';
import { installStorage } from './fakes.mjs';
import { fmtTime, noteCount, fallbackDiff } from '../../engine/library/select.js';
import { changeSortMode } from '../../engine/library/sort.js';

installStorage();

test('fmtTime writes minutes and two-digit seconds, a rounded 60 carrying a minute', () => {
    const CASES = [
        [163.3, '2:43'],
        [119.6, '2:00'],
        [59.6, '1:00'],
        [59.4, '0:59'],
        [0, '0:00'],
        [65.5, '1:06'],
        [600, '10:00'],
    ];
    for (const [s, text] of CASES) assert.equal(fmtTime(s), text, String(s));
});

test('noteCount counts a hold twice and a missing chart as 0', () => {
    assert.equal(
        noteCount([
            [1, 0],
            [1.5, 2, 0.5],
            [2, 3, 0],
            [3, 1],
        ]),
        6,
    );
    assert.equal(noteCount([]), 0);
    assert.equal(noteCount(undefined), 0);
});

test('the difficulty falls back to hard, normal, easy only in title order', () => {
    const full = { charts: { easy: [], normal: [], hard: [], expert: [] } };
    const noExpert = { charts: { easy: [], normal: [], hard: [] } };
    const easyOnly = { charts: { easy: [] } };
    const empty = { charts: {} };
    changeSortMode('title');
    assert.equal(fallbackDiff(full, 'expert'), 'expert');
    assert.equal(fallbackDiff(noExpert, 'expert'), 'hard');
    assert.equal(fallbackDiff(easyOnly, 'normal'), 'easy');
    assert.equal(fallbackDiff(empty, 'hard'), 'easy');
    changeSortMode('level');
    assert.equal(fallbackDiff(noExpert, 'expert'), 'expert');
    changeSortMode('title');
});

test('the loading screen counts 5 to 1, starts over when opened again, and never runs after cancelTrans', async (t) => {
    const { installDom } = await import('./fakes.mjs');
    const ids = ['transScreen', 'selectScreen', 'transTitle', 'transSinger', 'transCharter', 'transCount', 'toast'];
    const els = installDom(ids);
    const { bindUi } = await import('../../engine/core/screens.js');
    const { S } = await import('../../engine/core/state.js');
    const { startTransition, cancelTrans } = await import('../../engine/core/flow.js');
    bindUi();
    t.mock.timers.enable({ apis: ['setTimeout', 'setInterval'] });
    // Its audio is not cached, so a run the timer starts is refused with a toast.
    const song = { id: 'uncached', title: 'Tide', singer: 'Mara', charter: 'Quill', charts: {} };
    const count = els.get('transCount');
    const toastText = () => els.get('toast').textContent;
    const digits = [];
    const step = (ms) => {
        for (let i = 0; i < ms; i += 100) {
            t.mock.timers.tick(100);
            if (digits.at(-1) !== count.textContent) digits.push(count.textContent);
        }
    };

    startTransition(song, 'hard');
    assert.deepEqual([S.mode, S.song, S.diff], ['trans', song, 'hard']);
    assert.deepEqual(
        ['transTitle', 'transSinger', 'transCharter'].map((id) => els.get(id).textContent),
        ['Tide', 'Mara', 'Quill'],
    );
    digits.push(count.textContent);
    step(2500);
    startTransition(song, 'hard');
    step(4900);
    assert.equal(S.mode, 'trans', "the first opening's timers were cleared");
    assert.equal(toastText(), '');
    step(100);
    assert.deepEqual(digits, ['5', '4', '3', '5', '4', '3', '2', '1']);
    assert.equal(S.mode, 'select');
    assert.equal(toastText(), '音频还没准备好，请稍后再试');

    els.get('toast').textContent = '';
    startTransition(song, 'easy');
    step(3000);
    cancelTrans();
    assert.equal(S.mode, 'select');
    assert.ok(els.get('transScreen').classList.contains('hidden'));
    assert.ok(!els.get('selectScreen').classList.contains('hidden'));
    step(10000);
    assert.deepEqual([S.mode, toastText(), count.textContent], ['select', '', '2']);
});
