import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildSong } from '../../engine/audio/arrangement.js';
import { BAR, S16 } from '../../engine/audio/tempo.js';

const song = buildSong();
const barOf = (e) => Math.floor((e.t + 1e-9) / BAR);
const inBar = (b) => song.filter((e) => barOf(e) === b);
const stepOf = (e) => Math.round((e.t - barOf(e) * BAR) / S16);
const near = (a, b, eps = 5e-4) => Math.abs(a - b) < eps;

test('the song holds 1289 events, counted by type', () => {
    const counts = {};
    for (const e of song) counts[e.type] = (counts[e.type] || 0) + 1;
    assert.equal(song.length, 1289);
    assert.deepEqual(counts, {
        hat: 344,
        bass: 300,
        lead: 296,
        kick: 140,
        snare: 76,
        lead2: 72,
        pad: 42,
        bell: 16,
        crash: 3,
    });
});

test('each bar holds its number of events', () => {
    const expected = [
        [0, 5],
        [1, 13],
        [2, 13],
        [3, 13],
        [4, 31],
        [20, 40],
        [23, 45],
        [36, 20],
        [41, 19],
    ];
    for (const [b, n] of expected) assert.equal(inBar(b).length, n, `bar ${b}`);
    assert.deepEqual(
        inBar(0).map((e) => [e.type, e.midi]),
        [
            ['pad', undefined],
            ['bell', 69],
            ['bell', 76],
            ['bell', 76],
            ['bell', 69],
        ],
    );
});

test('landmarks: the first lead, the last event and the last pad', () => {
    const firstLead = song.find((e) => e.type === 'lead');
    assert.ok(near(firstLead.t, 7.742));
    assert.equal(firstLead.midi, 69);
    assert.equal(firstLead.dur, 1.02);
    assert.equal(inBar(4).filter((e) => e.type === 'crash').length, 1);
    const last = song.at(-1);
    assert.equal(last.type, 'hat');
    assert.ok(near(last.t, 81.048));
    const lastPad = song.findLast((e) => e.type === 'pad');
    assert.ok(near(lastPad.t, 79.355));
    assert.ok(near(lastPad.dur, 2.032));
});

test('a bar opens with pad, kick, hat, crash, bass, lead, lead2 and events stay in time order', () => {
    assert.deepEqual(
        inBar(20)
            .filter((e) => stepOf(e) === 0)
            .map((e) => e.type),
        ['pad', 'kick', 'hat', 'crash', 'bass', 'lead', 'lead2'],
    );
    for (let i = 1; i < song.length; i++) assert.ok(song[i].t >= song[i - 1].t);
});

test('each section plays its own steps, velocities and lengths', () => {
    const at = (b, type, pick = (e) => [stepOf(e), e.vel]) =>
        inBar(b)
            .filter((e) => e.type === type && !e.open)
            .map(pick);
    const both = (e) => [stepOf(e), e.vel];
    // bar → kicks, snares, crash, open hats, pad [vel, dur], bass steps, lead steps and velocity
    const cases = [
        [
            4,
            [0, 8, 11],
            [
                [4, 0.42],
                [12, 0.45],
            ],
            [[0, 0.32]],
            [],
            [0.07, BAR * 1.02],
            [0, 2, 4, 6, 8, 10, 12, 14],
            0.19,
        ],
        [
            5,
            [0, 8, 11],
            [
                [4, 0.42],
                [12, 0.45],
            ],
            [],
            [],
            [0.07, BAR * 1.02],
            [0, 2, 4, 6, 8, 10, 12, 14],
            0.19,
        ],
        [
            21,
            [0, 3, 8, 11, 14],
            [
                [4, 0.5],
                [12, 0.55],
            ],
            [],
            [[14, 0.2]],
            [0.05, BAR * 1.02],
            null,
            0.19,
        ],
        [
            36,
            [0, 8],
            [
                [4, 0.42],
                [12, 0.45],
            ],
            [[0, 0.22]],
            [],
            [0.07, BAR * 1.05],
            [0, 8],
            0.1,
        ],
    ];
    for (const [b, kicks, snares, crash, openHats, pad, bassSteps, leadVel] of cases) {
        const msg = `bar ${b}`;
        assert.deepEqual(
            at(b, 'kick', both),
            kicks.map((s) => [s, 0.78]),
            msg,
        );
        assert.deepEqual(at(b, 'snare'), snares, msg);
        assert.deepEqual(at(b, 'crash'), crash, msg);
        assert.deepEqual(
            inBar(b)
                .filter((e) => e.type === 'hat' && e.open === true)
                .map(both),
            openHats,
            msg,
        );
        assert.deepEqual(
            at(b, 'pad', (e) => [e.vel, e.dur]),
            [pad],
            msg,
        );
        if (bassSteps) assert.deepEqual(at(b, 'bass', stepOf), bassSteps, msg);
        assert.ok(
            at(b, 'lead', (e) => e.vel).every((v) => v === leadVel),
            msg,
        );
    }
    assert.deepEqual(
        at(0, 'pad', (e) => [e.vel, e.dur]),
        [[0.09, BAR * 1.05]],
    );
    assert.deepEqual(at(40, 'lead', stepOf), [0, 4, 8, 12]);
    // Closed hats on the even steps, accented on the beats: softer in the intro.
    for (let b = 1; b < 42; b++) {
        const [accent, soft] = b < 4 ? [0.1, 0.06] : [0.19, 0.1];
        const want = [0, 2, 4, 6, 8, 10, 12, 14].map((s) => [s, s % 4 === 0 ? accent : soft]);
        assert.deepEqual(at(b, 'hat'), want, `hats of bar ${b}`);
    }
    const every = (type, pick) => new Set(song.filter((e) => e.type === type).map(pick));
    assert.deepEqual([...every('bass', (e) => `${e.dur}/${e.vel}`)], [`${S16 * 1.7}/0.36`]);
    assert.deepEqual([...every('bell', (e) => `${e.dur}/${e.vel}`)], ['0.8/0.1']);
    assert.deepEqual([...every('lead2', (e) => e.vel)], [0.05]);
});

test('the chorus bass lifts its 4th and 8th notes an octave', () => {
    const bass = inBar(20).filter((e) => e.type === 'bass');
    assert.deepEqual(
        bass.map((e) => [stepOf(e), e.midi]),
        [
            [0, 45],
            [2, 45],
            [3, 45],
            [4, 57],
            [6, 45],
            [8, 45],
            [10, 45],
            [11, 57],
            [12, 45],
            [14, 45],
        ],
    );
});

test('bar 23 runs its reversed arpeggio over twelve steps with step-length durations', () => {
    const lead = inBar(23).filter((e) => e.type === 'lead');
    assert.deepEqual(lead.map(stepOf), [0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14]);
    assert.deepEqual(
        lead.map((e) => e.midi),
        [71, 67, 71, 74, 79, 74, 71, 67, 71, 67, 71, 74],
    );
    for (const e of lead) {
        const two = [2, 6, 10, 14].includes(stepOf(e));
        assert.ok(near(e.dur, two ? 0.2298 : 0.1149), `step ${stepOf(e)}: ${e.dur}`);
    }
    const sparkles = inBar(23).filter((e) => e.type === 'lead2');
    assert.deepEqual(
        sparkles.map((e) => [stepOf(e), e.midi]),
        [
            [0, 83],
            [2, 83],
            [5, 91],
            [8, 83],
            [10, 83],
            [13, 83],
        ],
    );
});

test('held first notes and the sparkle ceiling', () => {
    const firstLead = (b) => inBar(b).find((e) => e.type === 'lead');
    for (const b of [4, 7, 19, 22, 34]) assert.equal(firstLead(b).dur, 1.02, `bar ${b}`);
    for (const b of [36, 38, 40]) assert.equal(firstLead(b).dur, 1.3, `bar ${b}`);
    // Bars 5 (verse) and 37 (outro) keep their step lengths: two and four steps.
    assert.ok(near(firstLead(5).dur, 0.2298));
    assert.ok(near(firstLead(37).dur, 0.4597));
    // Four sparkles reach the ceiling (over the 79 of bars 23, 27, 31, 35); none passes it.
    const sparkles = song.filter((e) => e.type === 'lead2');
    assert.deepEqual(sparkles.filter((e) => e.midi === 91).map(barOf), [23, 27, 31, 35]);
    assert.ok(sparkles.every((e) => e.midi <= 91));
    const leadAt = (t) => song.find((e) => e.type === 'lead' && e.t === t);
    assert.ok(sparkles.every((e) => e.midi === leadAt(e.t).midi + 12 && e.dur === leadAt(e.t).dur));
});

test('two calls return equal, separate lists', () => {
    const again = buildSong();
    assert.deepEqual(again, song);
    assert.notEqual(again, song);
    again[0].notes.push(1);
    assert.notDeepEqual(buildSong()[0].notes, again[0].notes);
});
