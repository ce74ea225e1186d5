// Workshop chart files and the small texts: record and its two text forms, the file name,
// the import conversions and hints, Base64 over the slice boundary, time text, peaks.
import { test, beforeEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, tick } from './fakes.mjs';

const els = installDom(['wsHint', 'wsInfo', 'wsAudioBtn', 'wsBpm', 'wsOff', 'wsSong', 'wsFile']);

const { WS, wsClearAll, wsUnsaved } = await import('../../engine/workshop/state.js');
const { wsRecord, wsChartText, wsChartPieces, wsFileName } = await import('../../engine/workshop/chart-file.js');
const { wsImportText } = await import('../../engine/workshop/files.js');
const { wsPushList } = await import('../../engine/workshop/undo.js');
const { base64Encode: wsB64, base64Decode: wsFromB64 } = await import('../../engine/core/base64.js');
const { wsHint } = await import('../../engine/workshop/controls.js');
const { wsTimeText } = await import('../../engine/workshop/info.js');
const { wsPeaks } = await import('../../engine/workshop/draw.js');

const hint = () => els.get('wsHint').textContent;
const music = (dur) =>
    Object.assign(WS, { buf: { duration: dur }, raw: new Uint8Array([1, 2, 3]).buffer, dur, name: 'a.mp3' });

beforeEach(() => wsClearAll());

test('export record: keys in order, notes encoded, empty names written as empty strings', () => {
    Object.assign(WS, { songTitle: '', singer: '', charter: 'Kit', bpm: 0, off: 'x' });
    WS.notes = [
        { t: 0.5, l: 1, h: 0 },
        { t: 1, l: 3, h: 0.75 },
    ];
    music(61.23456);
    const rec = wsRecord(false);
    assert.deepEqual(Object.keys(rec), [
        'format',
        'version',
        'title',
        'singer',
        'charter',
        'bpm',
        'offset',
        'audio',
        'notes',
        'madeBy',
    ]);
    assert.deepEqual(rec.audio, { name: 'a.mp3', dur: 61.235 });
    assert.equal(rec.title, '自制谱面');
    assert.equal(rec.singer, '');
    assert.equal(rec.bpm, 180);
    assert.equal(rec.offset, 0);
    assert.deepEqual(rec.notes, [
        [0.5, 1],
        [1, 3, 0.75],
    ]);
    const embedded = wsRecord(true);
    assert.deepEqual(Object.keys(embedded.audio), ['name', 'dur', 'mime', 'data']);
    assert.equal(embedded.audio.mime, 'audio/mpeg', 'no reported type');
    assert.equal(embedded.audio.data, '', 'the music goes in as the file is written');
    const written = JSON.parse(wsChartPieces(embedded, true, ['AQ', 'ID']).join(''));
    assert.deepEqual(written, { ...embedded, audio: { ...embedded.audio, data: 'AQID' } });
    assert.deepEqual(wsChartPieces(rec, false, []), [wsChartText(rec, false)]);
});

test('text forms: .json one space per level, one item a line; .vxchart one compact line', () => {
    WS.notes = [{ t: 0.5, l: 1, h: 0 }];
    const json = wsChartText(wsRecord(false), false);
    assert.ok(json.includes('\n "notes": [\n  [\n   0.5,\n   1\n  ]\n ],\n'), json);
    assert.ok(json.startsWith('{\n "format": "veloxa.chart",\n "version": 1,\n'));
    const compact = wsChartText(wsRecord(false), true);
    assert.ok(!compact.includes('\n'));
    assert.deepEqual(JSON.parse(compact), JSON.parse(json));
});

test('file names: default base, reserved and dropped characters, the length cap, the extension', () => {
    const cases = [
        ['', false, 'veloxa-chart.json'],
        ['', true, 'veloxa-chart.vxchart'],
        ['a:b', false, 'a_b.json'],
        ['\\/:*?"<>|', true, '_________.vxchart'],
        ['谱面 1.json', false, '谱面 1.json.json'],
        // What the browser would drop or change is dropped first, so the hint names the saved file.
        ['..', false, 'veloxa-chart.json'],
        ['a\u0000b\u202ec\u2066d\u200be\ufefff\u0085g\u2028h', false, 'abcdefgh.json'],
        ['x\ud800y', false, 'xy.json'],
        [' ~.lead and trail  ', false, 'lead and trail.json'],
        ['x'.repeat(5000), false, 'x'.repeat(60) + '.json'],
        ['😀'.repeat(70), true, '😀'.repeat(60) + '.vxchart'],
        ['a'.repeat(59) + ' b', false, 'a'.repeat(59) + '.json'],
    ];
    for (const [file, embed, want] of cases) {
        WS.file = file;
        assert.equal(wsFileName(embed), want);
    }
});

test('import: conversions, fields and hints', () => {
    const cases = [
        // file text, expected notes (or null: unchanged), bpm, hint
        [
            '{"notes":[[1.5,6],[1.5,-1],[2,1,-0.5]]}',
            [
                [1.5, 2, 0],
                [1.5, 3, 0],
                [2, 1, 0],
            ],
            180,
            '谱面已导入 · 请再导入音乐文件继续预览',
        ],
        [
            '{"bpm":0,"notes":[[1,4.7,"x"],["a",5],[3],null,"ab",[0.5,0,0.25]]}',
            [
                [0, 1, 0],
                [0.5, 0, 0.25],
                [1, 0, 0],
            ],
            180,
            null,
        ],
        ['{"bpm":500,"offset":"0.2","notes":[]}', [], 500, null],
        ['{"notes":{"0":[1,1]}}', null, 180, '谱面格式不对，需要 notes 数组'],
        ['null', null, 180, '谱面格式不对，需要 notes 数组'],
        ['{"notes":[[1,1]', null, 180, '这个文件不是有效的谱面 JSON'],
    ];
    for (const [text, notes, bpm, want] of cases) {
        wsClearAll();
        WS.notes = [{ t: 9, l: 0, h: 0 }];
        wsImportText(text);
        const got = WS.notes.map((n) => [n.t, n.l, n.h]);
        assert.deepEqual(got, notes ?? [[9, 0, 0]], text);
        assert.equal(WS.bpm, bpm, text);
        if (want) assert.equal(hint(), want, text);
    }
    assert.equal(WS.off, 0);
    wsImportText('{"bpm":500,"offset":"0.2","notes":[]}');
    assert.equal(WS.off, 0.2, 'an offset given as text still reads as a number');
});

test('import: details replace the editor only when given, and the music is named or checked', () => {
    const text = (extra) =>
        JSON.stringify({
            title: '星',
            singer: '',
            file: 'f',
            audio: { name: 'x.ogg', dur: 122.5 },
            notes: [[1, 0]],
            ...extra,
        });
    WS.singer = '原歌手';
    wsPushList([{ t: 2, l: 1, h: 0 }]);
    const history = [...WS.undo];
    wsImportText(text());
    assert.equal(WS.songTitle, '星');
    assert.equal(WS.singer, '原歌手', 'an empty singer leaves the current one');
    assert.equal(WS.file, 'f');
    assert.deepEqual(WS.undo, history, 'import leaves the undo history alone');
    assert.equal(hint(), '谱面已导入 · 请再导入音乐：x.ogg');
    assert.equal(els.get('wsAudioBtn').classList.contains('ws-need'), true);
    assert.equal(wsUnsaved(), false, 'an imported chart is already in a file');
    music(120);
    wsImportText(text());
    assert.equal(hint(), '谱面已导入，但和当前音乐的时长对不上，确认一下是不是同一首歌');
    wsImportText(text({ audio: { dur: 121.5 } }));
    assert.equal(hint(), '谱面已导入，继续编辑吧');
    wsImportText(text({ audio: { dur: 0 } }));
    assert.equal(hint(), '谱面已导入，继续编辑吧');
});

test('import: embedded music that is not Base64 fails like a decode and keeps the chart', async () => {
    wsImportText(JSON.stringify({ audio: { name: 'm.mp3', data: '@@not base64@@' }, notes: [[1, 2]] }));
    assert.equal(WS.notes.length, 1);
    await tick();
    assert.equal(hint(), '谱面已导入，但内嵌音乐解码失败，请手动导入音乐');
    assert.equal(els.get('wsAudioBtn').classList.contains('ws-need'), true);
    assert.equal(WS.buf, null);
});

test('Base64 in slices equals one-piece Base64 around the slice boundary', () => {
    for (const n of [0, 1, 2, 3, 32765, 32766, 32767, 32768, 65532, 65533, 100001]) {
        const bytes = new Uint8Array(n);
        for (let i = 0; i < n; i++) bytes[i] = (i * 131 + (i >> 8)) & 255;
        const text = wsB64(bytes);
        assert.equal(text, Buffer.from(bytes).toString('base64'), `${n} bytes`);
        assert.deepEqual(wsFromB64(text), bytes);
    }
});

test('time text: hundredths first, two-digit minutes', () => {
    const cases = [
        [0, '00:00.00'],
        [65.5, '01:05.50'],
        [59.996, '01:00.00'],
        [59.994, '00:59.99'],
        [125.37, '02:05.37'],
        [6000, '100:00.00'],
        [NaN, '00:00.00'],
        [Infinity, '00:00.00'],
    ];
    for (const [s, want] of cases) assert.equal(wsTimeText(s), want, String(s));
});

test('peaks: 2600 bins from the first channel, normalised, later bins 0 for a short buffer', async () => {
    const samples = Float32Array.from([0.1, -0.5, 0.25, 0.9, -0.2]);
    const other = Float32Array.from([1, 1, 1, 1, 1]);
    let peaks = await wsPeaks({ getChannelData: (ch) => (ch === 0 ? samples : other) });
    assert.equal(peaks.length, 2600);
    assert.deepEqual(
        peaks.slice(0, 6).map((v) => +v.toFixed(4)),
        [0.1111, 0.5556, 0.2778, 1, 0.2222, 0],
    );
    assert.ok(peaks.slice(5).every((v) => v === 0));

    // Two samples a bin: only the first of each pair is looked at.
    const long = new Float32Array(5200).fill(0.01);
    long[1] = 1;
    long[2] = 0.5;
    peaks = await wsPeaks({ getChannelData: () => long });
    assert.deepEqual(
        peaks.slice(0, 3).map((v) => +v.toFixed(4)),
        [0.02, 1, 0.02],
    );
    const silent = new Float32Array(5200);
    peaks = await wsPeaks({ getChannelData: () => silent });
    assert.ok(
        peaks.every((v) => v === 0),
        'silence stays 0, no division by zero',
    );
});

test('a hint is highlighted for 2200 ms, and a new hint restarts the 2200 ms', () => {
    mock.timers.enable({ apis: ['setTimeout'] });
    try {
        const lit = () => els.get('wsHint').classList.contains('on');
        wsHint('一');
        mock.timers.tick(2000);
        wsHint('二');
        mock.timers.tick(2000);
        assert.equal(lit(), true, 'restarted by the second hint');
        mock.timers.tick(200);
        assert.equal(lit(), false);
        assert.equal(hint(), '二', 'the text stays after the highlight');
    } finally {
        mock.timers.reset();
    }
});

test('chart file bytes: embedded music is cut out of the text as bytes and put back as the record is read', async () => {
    const { wsSplitChartFile, wsCountNotes, wsReadChart } = await import('../../engine/workshop/chart-file.js');
    const bytes = (text) => new TextEncoder().encode(text);
    const file = '{"title":"晨光","audio":{"name":"m.mp3","data":"AQID"},"notes":[[1,2],[3,0,0.5]]}';
    const split = await wsSplitChartFile(bytes(file));
    assert.equal(split.text(), file.replace('AQID', ''));
    assert.equal(split.size, bytes(file).length - 4);
    const chart = wsReadChart(split.text(), split.music);
    assert.deepEqual([...chart.audio.data], [...bytes('AQID')]);
    assert.equal(chart.notes.length, 2);
    assert.equal(await wsCountNotes(bytes(file)), 2);

    // Another member named data comes first: its text is emptied and the music's stays in the text.
    const other = '{"extra":{"data":"zz"},"audio":{"data":"AQID"},"notes":[]}';
    const second = await wsSplitChartFile(bytes(other));
    assert.equal(wsReadChart(second.text(), second.music).audio.data, 'AQID');
    // No data, or one never closed: the text as it stands.
    for (const text of ['{"notes":[]}', '{"audio":{"data":"AQ', '']) {
        const s = await wsSplitChartFile(bytes(text));
        assert.equal(s.text(), text);
        assert.equal(s.music, null);
    }
});
