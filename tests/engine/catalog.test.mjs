import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SONGS, readChart, initSongs } from '../../engine/library/catalog.js';

const BLOCKS = new Map([
    ['chartData', '{"easy":[[1,0],[12.5,3,0.8]],"hard":[]}'],
    ['chartData2', '{"easy":[[1,0]'],
]);

test('chart blocks: anything but a JSON object reads as an empty chart object', () => {
    const cases = [
        [
            '{"easy":[[1,0],[12.5,3,0.8]],"hard":[]}',
            {
                easy: [
                    [1, 0],
                    [12.5, 3, 0.8],
                ],
                hard: [],
            },
        ],
        ['{"easy":[[1,0]', {}],
        ['null', {}],
        ['', {}],
        ['[[1,0]]', {}],
        ['7', {}],
        [undefined, {}],
    ];
    for (const [text, want] of cases) assert.deepEqual(readChart(text), want, String(text));
});

test('initSongs takes each entry with its chart and sorts the catalogue by title', () => {
    const entry = (id, title, block, extra = {}) => ({
        id,
        title,
        singer: 's',
        charter: 'c',
        bpm: 120,
        dur: 90,
        lv: { easy: 1, normal: 2, hard: 3 },
        audio: `audio/${id}.mp3`,
        block,
        ...extra,
    });
    initSongs(
        [
            entry('zed', 'Zed', 'chartData', { beatOff: 0.25 }),
            entry('alp', 'alpha', 'chartData2', { bpmShow: 170 }),
            entry('mid', 'Mid', 'noSuchBlock'),
        ],
        (id) => BLOCKS.get(id),
    );
    assert.deepEqual(
        SONGS.map((s) => s.id),
        ['alp', 'mid', 'zed'],
    );
    const [alp, mid, zed] = SONGS;
    assert.deepEqual(alp.charts, {});
    assert.deepEqual(mid.charts, {}, 'a missing block is an empty chart object');
    assert.equal(alp.beatOff, 0, 'a missing offset is 0');
    assert.equal(alp.bpmShow, 170);
    assert.equal(zed.beatOff, 0.25);
    assert.equal(zed.charts.easy.length, 2);
    assert.equal('block' in zed, false);
});
