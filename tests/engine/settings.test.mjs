import test from 'node:test';
import assert from 'node:assert/strict';
import { installStorage, brokenStorage } from './fakes.mjs';
import { MEGA_KEYS } from '../fixtures/hostile.mjs';
import { RECORD_BEFORE_VOLUMES } from '../fixtures/settings-records.mjs';
import { SETTINGS, SETTINGS_KEY, loadSettings, saveSettings } from '../../engine/core/settings.js';
import { S } from '../../engine/core/state.js';
import { KEYMAP } from '../../engine/core/keys.js';
import { RETRY_SLOT, rebindLane, toggleCapture, endCapture, onCaptureKey } from '../../engine/core/key-rebind.js';

const DEFAULTS = {
    speed: 1,
    auto: false,
    chordHint: false,
    hitVol: 0.8,
    hitSet: 'none',
    endSet: 'none',
    keys: ['KeyD', 'KeyF', 'KeyJ', 'KeyK'],
    offset: 0,
    masterVol: 1,
    musicVol: 1,
    retryKey: 'Backquote',
    visualOffset: 0,
    errorMeter: false,
    earlyLate: false,
};

function loadFrom(text) {
    installStorage(text === undefined ? {} : { [SETTINGS_KEY]: text });
    loadSettings();
    return { ...SETTINGS, keys: [...SETTINGS.keys] };
}

const CASES = [
    ['missing entry', undefined, {}],
    ['malformed JSON', '{"speed":1.5', {}],
    ['JSON null', 'null', {}],
    ['a bare number', '7', {}],
    ['speed rounded to two decimals', '{"speed":1.234}', { speed: 1.23 }],
    ['speed above range', '{"speed":4.01}', {}],
    ['speed past the old 2.0x end', '{"speed":2.5}', { speed: 2.5 }],
    ['speed at the top', '{"speed":4}', { speed: 4 }],
    ['speed as text', '{"speed":"1.5"}', {}],
    ['speed at both ends', '{"speed":0.5}', { speed: 0.5 }],
    ['volume 0 kept', '{"hitVol":0}', { hitVol: 0 }],
    ['negative volume dropped', '{"hitVol":-0.1}', {}],
    ['volume rounded', '{"hitVol":0.456}', { hitVol: 0.46 }],
    ['unknown sample dropped', '{"hitSet":"drum"}', {}],
    ['sample in a list dropped', '{"hitSet":["air"]}', {}],
    ['known sample', '{"hitSet":"air"}', { hitSet: 'air' }],
    ['unknown result music becomes none', '{"endSet":"drum"}', {}],
    ['known result music', '{"endSet":"skeai"}', { endSet: 'skeai' }],
    ['auto from a non-empty text', '{"auto":"false"}', { auto: true }],
    ['auto from 1', '{"auto":1}', { auto: true }],
    ['auto from 0', '{"auto":0}', {}],
    ['auto from empty text', '{"auto":""}', {}],
    ['auto from null', '{"auto":null}', {}],
    ['chord hint only as a boolean', '{"chordHint":"true"}', {}],
    ['chord hint true', '{"chordHint":true}', { chordHint: true }],
    ['keys with a duplicate', '{"keys":["KeyA","KeyA","KeyJ","KeyK"]}', {}],
    ['three keys', '{"keys":["KeyA","KeyS","KeyJ"]}', {}],
    ['keys with an empty text', '{"keys":["KeyA","","KeyJ","KeyK"]}', {}],
    ['keys with a number', '{"keys":["KeyA",5,"KeyJ","KeyK"]}', {}],
    // Key codes are short names; anything longer is no key and would be drawn every frame.
    ['megabyte key codes', MEGA_KEYS, { speed: 1.5 }],
    ['a key code of 33 characters', `{"keys":["KeyA","KeyS","KeyJ","${'K'.repeat(33)}"]}`, {}],
    [
        'a key code of 32 characters',
        `{"keys":["KeyA","KeyS","KeyJ","${'K'.repeat(32)}"]}`,
        { keys: ['KeyA', 'KeyS', 'KeyJ', 'K'.repeat(32)] },
    ],
    [
        'four distinct keys',
        '{"keys":["Space","KeyS","Numpad1","ArrowLeft"]}',
        { keys: ['Space', 'KeyS', 'Numpad1', 'ArrowLeft'] },
    ],
    ['offset in milliseconds', '{"offset":50}', { offset: 50 }],
    ['offset at both ends', '{"offset":-300}', { offset: -300 }],
    ['offset rounded to whole milliseconds', '{"offset":12.6}', { offset: 13 }],
    ['offset above range', '{"offset":301}', {}],
    ['offset as text', '{"offset":"50"}', {}],
    ['offset null', '{"offset":null}', {}],
    ['volumes kept and rounded', '{"masterVol":0,"musicVol":0.456}', { masterVol: 0, musicVol: 0.46 }],
    ['volumes out of range or as text', '{"masterVol":1.1,"musicVol":"0.5"}', {}],
    ['a retry key of its own', '{"retryKey":"KeyR"}', { retryKey: 'KeyR' }],
    ['a retry key that is no key code', '{"retryKey":""}', {}],
    [
        'a retry key a lane holds gives way to the default',
        '{"retryKey":"KeyD","keys":["KeyD","KeyF","KeyJ","KeyK"]}',
        {},
    ],
    [
        'no retry key when the lanes hold the default too',
        '{"retryKey":"KeyD","keys":["KeyD","Backquote","KeyJ","KeyK"]}',
        { keys: ['KeyD', 'Backquote', 'KeyJ', 'KeyK'], retryKey: '' },
    ],
    ['visual offset beside the audio one', '{"offset":20,"visualOffset":-35}', { offset: 20, visualOffset: -35 }],
    ['visual offset rounded', '{"visualOffset":7.5}', { visualOffset: 8 }],
    ['visual offset out of range', '{"visualOffset":-301}', {}],
    ['visual offset as text', '{"visualOffset":"20"}', {}],
    ['meter and early/late on', '{"errorMeter":true,"earlyLate":true}', { errorMeter: true, earlyLate: true }],
    ['meter and early/late only as booleans', '{"errorMeter":1,"earlyLate":"true"}', {}],
    [
        'bad fields fall back alone',
        '{"speed":9,"hitVol":0.3,"hitSet":"ice","keys":["KeyA"],"chordHint":true,"offset":-400}',
        { hitVol: 0.3, hitSet: 'ice', chordHint: true },
    ],
    [
        'a record from before the volumes and the retry key',
        JSON.stringify(RECORD_BEFORE_VOLUMES),
        RECORD_BEFORE_VOLUMES,
    ],
    [
        'a record from before the offset existed',
        '{"speed":1.5,"auto":false,"chordHint":false,"hitVol":0.8,"hitSet":"air","endSet":"none","keys":["KeyD","KeyF","KeyJ","KeyK"]}',
        { speed: 1.5, hitSet: 'air' },
    ],
];

test('loadSettings judges each stored field by itself', () => {
    for (const [name, text, changed] of CASES) {
        assert.deepEqual(loadFrom(text), { ...DEFAULTS, ...changed }, name);
    }
});

test('loadSettings copies speed and autoplay into the run state and rebuilds the key map', () => {
    loadFrom('{"speed":1.75,"auto":true,"keys":["KeyA","KeyS","KeyL","Semicolon"]}');
    assert.equal(S.speed, 1.75);
    assert.equal(S.auto, true);
    assert.deepEqual(KEYMAP, { KeyA: 0, KeyS: 1, KeyL: 2, Semicolon: 3 });
    loadFrom(undefined);
    assert.equal(S.speed, 1);
    assert.equal(S.auto, false);
    assert.deepEqual(KEYMAP, { KeyD: 0, KeyF: 1, KeyJ: 2, KeyK: 3 });
});

test('unreadable storage gives the defaults and a failed save is silent', () => {
    loadFrom('{"speed":2}');
    brokenStorage();
    loadSettings();
    assert.deepEqual({ ...SETTINGS }, DEFAULTS);
    assert.doesNotThrow(() => saveSettings());
});

test('saveSettings writes the whole record in field order and it loads back', () => {
    loadFrom('{"keys":["KeyA","KeyS","KeyL","Semicolon"],"hitSet":"milthm","speed":1.5}');
    SETTINGS.auto = true;
    SETTINGS.offset = -42;
    SETTINGS.visualOffset = 17;
    SETTINGS.errorMeter = true;
    saveSettings();
    const text = localStorage.getItem(SETTINGS_KEY);
    assert.deepEqual(Object.keys(JSON.parse(text)), [
        'speed',
        'auto',
        'chordHint',
        'hitVol',
        'hitSet',
        'endSet',
        'keys',
        'offset',
        'masterVol',
        'musicVol',
        'retryKey',
        'visualOffset',
        'errorMeter',
        'earlyLate',
    ]);
    const saved = { ...SETTINGS, keys: [...SETTINGS.keys] };
    assert.deepEqual(loadFrom(text), saved);
});

function keyEvent(code) {
    return {
        code,
        prevented: false,
        stopped: false,
        preventDefault() {
            this.prevented = true;
        },
        stopImmediatePropagation() {
            this.stopped = true;
        },
    };
}

test('capturing a key swaps it with the lane that held it, saves and rebuilds the map', () => {
    loadFrom(undefined);
    toggleCapture(1);
    const e = keyEvent('KeyJ');
    onCaptureKey(e);
    assert.ok(e.prevented && e.stopped);
    assert.deepEqual(SETTINGS.keys, ['KeyD', 'KeyJ', 'KeyF', 'KeyK']);
    assert.deepEqual(KEYMAP, { KeyD: 0, KeyJ: 1, KeyF: 2, KeyK: 3 });
    assert.equal(rebindLane, -1);
    assert.deepEqual(JSON.parse(localStorage.getItem(SETTINGS_KEY)).keys, ['KeyD', 'KeyJ', 'KeyF', 'KeyK']);
});

test('a free key binds without a swap; its own key rebinds to itself', () => {
    loadFrom(undefined);
    toggleCapture(3);
    onCaptureKey(keyEvent('Space'));
    assert.deepEqual(SETTINGS.keys, ['KeyD', 'KeyF', 'KeyJ', 'Space']);
    toggleCapture(0);
    onCaptureKey(keyEvent('KeyD'));
    assert.deepEqual(SETTINGS.keys, ['KeyD', 'KeyF', 'KeyJ', 'Space']);
});

// The retry key is the fifth slot: it swaps with a lane like lanes swap, and a lane never gets
// the "no key" a retry key may hold.
test('the retry key binds and swaps as a fifth slot, and never leaves a lane keyless', () => {
    const cases = [
        ['retry to a free key', undefined, RETRY_SLOT, 'KeyR', DEFAULTS.keys, 'KeyR'],
        ['retry to a lane key swaps', undefined, RETRY_SLOT, 'KeyF', ['KeyD', 'Backquote', 'KeyJ', 'KeyK'], 'KeyF'],
        ['a lane to the retry key swaps', undefined, 0, 'Backquote', ['Backquote', 'KeyF', 'KeyJ', 'KeyK'], 'KeyD'],
        [
            'no retry key: a lane key for it is refused',
            '{"keys":["KeyD","Backquote","KeyJ","KeyK"]}',
            RETRY_SLOT,
            'KeyD',
            ['KeyD', 'Backquote', 'KeyJ', 'KeyK'],
            '',
        ],
    ];
    for (const [name, stored, slot, code, keys, retry] of cases) {
        loadFrom(stored);
        toggleCapture(slot);
        onCaptureKey(keyEvent(code));
        assert.deepEqual([SETTINGS.keys, SETTINGS.retryKey], [keys, retry], name);
        assert.deepEqual(Object.keys(KEYMAP).sort(), [...keys].sort(), `${name}: lane map`);
    }
    assert.equal(rebindLane, RETRY_SLOT, 'a refused key leaves capture on');
    endCapture();
});

test('during capture modifiers, Tab and empty codes are swallowed and capture goes on', () => {
    loadFrom(undefined);
    toggleCapture(2);
    for (const code of ['ShiftLeft', 'ControlRight', 'AltLeft', 'MetaLeft', 'Tab', '']) {
        const e = keyEvent(code);
        onCaptureKey(e);
        assert.ok(e.prevented && e.stopped, code);
        assert.equal(rebindLane, 2, code);
    }
    assert.deepEqual(SETTINGS.keys, DEFAULTS.keys);
    assert.equal(localStorage.getItem(SETTINGS_KEY), null);
    const esc = keyEvent('Escape');
    onCaptureKey(esc);
    assert.ok(esc.prevented);
    assert.equal(rebindLane, -1);
    assert.deepEqual(SETTINGS.keys, DEFAULTS.keys);
});

test('without capture keys pass untouched; clicking the captured lane again ends capture', () => {
    endCapture();
    const e = keyEvent('KeyQ');
    onCaptureKey(e);
    assert.ok(!e.prevented && !e.stopped);
    toggleCapture(0);
    toggleCapture(2);
    assert.equal(rebindLane, 2);
    toggleCapture(2);
    assert.equal(rebindLane, -1);
});

// The settings screen's sliders, driven through their listeners with a hand-moved clock.
test('sliders: speed relayouts on every movement, volume previews at most every 170 ms, both save on release', async (t) => {
    const { installDom } = await import('./fakes.mjs');
    const { installAudioFake } = await import('./audio-fake.mjs');
    const els = installDom(['speedRange', 'speedVal', 'hitRange', 'hitVal']);
    document.querySelectorAll = () => [];
    const audio = installAudioFake();
    const { setHitSources, installHitSounds } = await import('../../engine/audio/hits.js');
    const { installSettingsScreen } = await import('../../engine/core/settings-screen.js');
    const layout = await import('../../engine/presentation/layout.js');
    const audioCtx = await import('../../engine/audio/context.js');
    setHitSources({ phigros: btoa('phigros'), air: btoa('air') });
    installHitSounds();
    loadFrom('{"hitSet":"air"}');
    installSettingsScreen({ home: () => {}, goHome: () => {} });
    let now = 1000;
    t.mock.method(performance, 'now', () => now);
    const fire = (id, type, value) => {
        const el = els.get(id);
        if (value !== undefined) el.value = value;
        for (const fn of el.listeners[type]) fn({ target: el });
    };

    fire('speedRange', 'input', '1.75');
    assert.equal(S.speed, 1.75);
    assert.ok(Math.abs(layout.approach - 1.55 / 1.75) < 1e-12, 'the layout follows at once');
    assert.equal(els.get('speedVal').textContent, '1.75x');
    fire('speedRange', 'input', 'not a number');
    fire('speedRange', 'input', '5');
    assert.equal(SETTINGS.speed, 4, 'clamped; a non-number is ignored');
    assert.equal(localStorage.getItem(SETTINGS_KEY), '{"hitSet":"air"}', 'nothing stored while dragging');
    fire('speedRange', 'change');
    assert.equal(JSON.parse(localStorage.getItem(SETTINGS_KEY)).speed, 4);

    // The first preview builds the audio graph; its samples decode before the next movement.
    fire('hitRange', 'input', '0.5');
    await audio.finishDecoding();
    const previews = () => audioCtx.ac.nodes.filter((n) => n.kind === 'source').length;
    const steps = [
        [1100, '0.55', 0],
        [1171, '0.6', 1],
        [1341, '0.65', 1],
        [1342, '0.7', 2],
    ];
    for (const [at, value, count] of steps) {
        now = at;
        fire('hitRange', 'input', value);
        assert.equal(previews(), count, `at ${at} ms`);
    }
    assert.equal(els.get('hitVal').textContent, '70%');
    assert.equal(JSON.parse(localStorage.getItem(SETTINGS_KEY)).hitVol, 0.8, 'volume stored only on release');
    fire('hitRange', 'change');
    assert.equal(JSON.parse(localStorage.getItem(SETTINGS_KEY)).hitVol, 0.7);
    audioCtx.closeAudio();
});
