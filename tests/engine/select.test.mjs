import test from 'node:test';
import assert from 'node:assert/strict';
import { installStorage } from './storage-fake.mjs';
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
    assert.equal(noteCount([[1, 0], [1.5, 2, 0.5], [2, 3, 0], [3, 1]]), 6);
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
