import test from 'node:test';
import assert from 'node:assert/strict';
import { installStorage, brokenStorage } from './fakes.mjs';
import { SONGS, sortSongs } from '../../engine/library/catalog.js';
import { songKey, cmpTitle } from '../../engine/library/title-order.js';
import * as sort from '../../engine/library/sort.js';

const { sel, refreshView, VIEW, loadSortMode, changeSortMode } = sort;

test('songKey strips leading noise and puts titles without a Latin start in the front group', () => {
    const CASES = [
        [{ title: 'Glacier Line' }, 'glacier line'],
        [{ title: '   [Remix] Ozone' }, 'remix] ozone'],
        [{ title: ' - (“x”) ' }, '\0“x”) '],
        [{ title: `'"Quartz"` }, 'quartz"'],
        [{ title: '「Moonlit」' }, 'moonlit」'],
        [{ title: '『星の海』' }, '\0星の海』'],
        [{ title: '「雨夜」' }, '\0雨夜」'],
        [{ title: '99 Balloons' }, '\x0099 Balloons'],
        [{ title: 'はじまり' }, '\0はじまり'],
        [{ title: '夜航' }, '\0夜航'],
        [{ title: 'MiXeD Case' }, 'mixed case'],
        [{ title: '' }, '\0'],
        [{}, '\0'],
        [{ title: '夜航', sortAs: 'Yehang' }, 'yehang'],
        [{ title: 'Zed', sortAs: '' }, 'zed'],
    ];
    for (const [song, key] of CASES) assert.equal(songKey(song), key, JSON.stringify(song));
});

test('cmpTitle orders by UTF-16 code units without locale rules', () => {
    const titles = [
        'thanks for all',
        'The Wind',
        'apple',
        'Zebra',
        '「Moonlit」',
        '夜航',
        'はじまり',
        '99 Balloons',
        ' [b] Beta',
        'Émigré',
    ];
    const sorted = titles
        .map((title) => ({ title }))
        .sort(cmpTitle)
        .map((s) => s.title);
    assert.deepEqual(sorted, [
        '99 Balloons',
        'Émigré',
        'はじまり',
        '夜航',
        'apple',
        ' [b] Beta',
        '「Moonlit」',
        'thanks for all',
        'The Wind',
        'Zebra',
    ]);
    assert.equal(cmpTitle({ title: 'Same' }, { title: '  same' }), 0);
});

function catalog(entries) {
    SONGS.length = 0;
    for (const [id, title, lv] of entries) SONGS.push({ id, title, lv });
    sortSongs();
}

const PACK = [
    ['c', 'Cobalt', { easy: 3, normal: 7, hard: 11 }],
    ['a', 'Amber', { easy: 2, normal: 8, hard: 9, expert: 14 }],
    ['d', 'Delta', { easy: 2, normal: 6, hard: 9 }],
    ['b', 'Birch', { easy: 4, normal: 0, hard: 10, expert: 13 }],
];
const ids = () => VIEW.map((s) => s.id);

test('sortSongs is stable for equal keys', () => {
    catalog([
        ['x1', 'Echo', {}],
        ['y', 'alpha', {}],
        ['x2', ' echo', {}],
    ]);
    assert.deepEqual(
        SONGS.map((s) => s.id),
        ['y', 'x1', 'x2'],
    );
});

test('refreshView filters by difficulty and sorts by title or level, keeping the cursor', () => {
    catalog(PACK);
    installStorage();
    loadSortMode();
    VIEW.length = 0;
    Object.assign(sel, { idx: 0, diff: 'normal' });
    const view = refreshView();
    assert.equal(view, VIEW, 'the same list object is refilled');
    assert.deepEqual(ids(), ['a', 'c', 'd'], 'level 0 is not listed');
    sel.idx = 1;
    assert.ok(changeSortMode('level'));
    assert.deepEqual(ids(), ['d', 'c', 'a']);
    assert.equal(VIEW[sel.idx].id, 'c', 'cursor stays on Cobalt');
    sel.diff = 'hard';
    refreshView();
    assert.deepEqual(ids(), ['a', 'd', 'b', 'c'], 'equal levels by title');
    assert.equal(VIEW[sel.idx].id, 'c');
    sel.diff = 'expert';
    refreshView();
    assert.deepEqual(ids(), ['b', 'a']);
    assert.equal(sel.idx, 1, 'a lost song keeps the index, clamped to the view');
    assert.equal(changeSortMode('level'), false, 'the current mode changes nothing');
    assert.ok(changeSortMode('title'));
    assert.deepEqual(ids(), ['a', 'b']);
    assert.equal(VIEW[sel.idx].id, 'a');
    assert.equal(localStorage.getItem('veloxa.sort'), 'title');
});

test('an empty view clamps the cursor to 0', () => {
    catalog(PACK.slice(2, 3));
    Object.assign(sel, { idx: 3, diff: 'expert' });
    refreshView();
    assert.deepEqual(ids(), []);
    assert.equal(sel.idx, 0);
});

test('the stored sort mode is taken only when it is exactly title or level', () => {
    for (const [stored, mode] of [
        ['level', 'level'],
        ['Level', 'title'],
        ['"level"', 'title'],
        [null, 'title'],
    ]) {
        installStorage();
        changeSortMode('title');
        if (stored !== null) localStorage.setItem('veloxa.sort', stored);
        loadSortMode();
        assert.equal(sort.sortMode, mode, String(stored));
    }
    brokenStorage();
    assert.doesNotThrow(() => changeSortMode('level'));
    assert.equal(sort.sortMode, 'level', 'a failed write still switches the mode');
});
