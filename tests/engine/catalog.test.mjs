import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from './fakes.mjs';

const els = installDom(['chartData', 'chartData2', 'chartData3', 'chartData4']);
const { SONGS, readChart, initSongs } = await import('../../engine/library/catalog.js');

test('chart blocks: anything but a JSON object reads as an empty chart object', () => {
    els.get('chartData').textContent = '{"easy":[[1,0],[12.5,3,0.8]],"hard":[]}';
    els.get('chartData2').textContent = '{"easy":[[1,0]';
    els.get('chartData3').textContent = 'null';
    const cases = [
        [
            'chartData',
            {
                easy: [
                    [1, 0],
                    [12.5, 3, 0.8],
                ],
                hard: [],
            },
        ],
        ['chartData2', {}],
        ['chartData3', {}],
        ['chartData4', {}],
        ['noSuchBlock', {}],
    ];
    for (const [id, want] of cases) assert.deepEqual(readChart(id), want, id);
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
    initSongs([
        entry('zed', 'Zed', 'chartData', { beatOff: 0.25 }),
        entry('alp', 'alpha', 'chartData2', { bpmShow: 170 }),
    ]);
    assert.deepEqual(
        SONGS.map((s) => s.id),
        ['alp', 'zed'],
    );
    const [alp, zed] = SONGS;
    assert.deepEqual(alp.charts, {});
    assert.equal(alp.beatOff, 0, 'a missing offset is 0');
    assert.equal(alp.bpmShow, 170);
    assert.equal(zed.beatOff, 0.25);
    assert.equal(zed.charts.easy.length, 2);
    assert.equal('block' in zed, false);
});
