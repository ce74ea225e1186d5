// Presses judged at the time they happened: key and pointer events carry their own time, frames
// run only when the test says, and the audio clock is one the test knows exactly (it steps and
// lags like the real one). Each case puts frames and the event at chosen song times and sends
// the event after both, the way a busy page handles input late.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, PACKS, state } from './harness.mjs';
import { startFixtureRun, notes } from './run-fixture.mjs';
import { installClock, keyAt, pointerAt, laneCentres } from './clock-harness.mjs';

const PACK = `/app/${PACKS[2]}/`;
const KEYS = ['KeyD', 'KeyF', 'KeyJ', 'KeyK'];

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

async function openTimed(settings) {
    const page = await h.newPage();
    await installClock(page);
    if (settings) {
        await page.addInitScript((s) => localStorage.setItem('veloxa.settings.v1', s), JSON.stringify(settings));
    }
    await page.goto(h.base + PACK);
    return page;
}

// Frames at song times f1 (up to one clock step later) and then f2 (null: none); returns the
// page time of song time `at`, once page time has passed it when it lies before the last frame.
async function stage(page, { at, f1, f2 = null }) {
    return page.evaluate(
        async ({ at, f1, f2 }) => {
            const c = window.__clock;
            let t0;
            const s1 = await c.frame(() => (t0 = c.skip(f1)));
            let s2 = null;
            if (f2 !== null) {
                await c.until(c.pageAt(t0 + f2));
                s2 = await c.frame(() => c.setAt(t0 + f2));
            }
            const ms = c.pageAt(t0 + at);
            if (at <= (f2 ?? f1) + 0.05) await c.until(ms);
            return { ms, s1, s2 };
        },
        { at, f1, f2 },
    );
}

async function send(page, kind, lane, ms) {
    if (kind === 'pointer') {
        const xs = await laneCentres(page);
        await pointerAt(page, xs[lane], 360, ms);
    } else {
        await keyAt(page, kind, KEYS[lane], ms);
    }
}

test('presses are graded by the song time of the event, within the last two frames and the moment handled', async () => {
    const page = await openTimed();
    // Each note alone on its lane's two seconds. Times below are relative to the note:
    // the event, the frame before it, the frame after it (null: handled before any), the grade.
    // Window edges are tried 3 ms inside and outside: the event stamps have 0.1 ms steps.
    const cases = [
        ['95 ms late, handled after the next frame 30 ms on', 0.095, 0.075, 0.125, 'perfect'],
        ['105 ms late, handled before the next frame', 0.105, 0.085, null, 'great'],
        ['97 ms late, handled after the next frame', 0.097, 0.06, 0.12, 'perfect'],
        ['103 ms late', 0.103, 0.07, null, 'great'],
        ['147 ms late, handled after the next frame', 0.147, 0.12, 0.17, 'great'],
        ['153 ms late', 0.153, 0.12, null, 'good'],
        ['197 ms late', 0.197, 0.17, null, 'good'],
        ['203 ms late: nothing', 0.203, 0.17, null, null],
        ['103 ms early, handled after the next frame', -0.103, -0.13, -0.07, 'great'],
        ['205 ms early, handled after the next frame 30 ms on: nothing', -0.205, -0.24, -0.175, null],
        ['stamped before both frames: judged at the earlier frame', -0.22, -0.19, -0.12, 'good'],
        ['stamped in the future: judged when handled', 0.3, -0.05, 0.0, 'perfect'],
        ['a pointer press 95 ms late, handled after the next frame', 0.095, 0.075, 0.125, 'perfect', 'pointer'],
    ];
    const at = (i) => 4 + 2 * i;
    await startFixtureRun(
        page,
        cases.map((_, i) => [at(i), i % 4]),
    );
    await page.evaluate(() => window.__clock.hold());
    const got = [];
    // Where the frames really fell, relative to the note: a loaded machine can run one late.
    const frames = [];
    for (const [i, [, dt, f1, f2, , kind = 'down']] of cases.entries()) {
        const n = at(i);
        const { ms, s1, s2 } = await stage(page, { at: n + dt, f1: n + f1, f2: f2 === null ? null : n + f2 });
        await send(page, kind, i % 4, ms);
        got.push((await notes(page))[i].res);
        frames.push([s1 - n, s2 === null ? null : s2 - n].map((x) => x?.toFixed(3)).join(' '));
        if (kind === 'down') await keyAt(page, 'up', KEYS[i % 4], ms);
    }
    assert.deepEqual(
        got.map((res, i) => [cases[i][0], res]),
        cases.map((c) => [c[0], c[4]]),
        `frames at ${frames.join(' | ')}`,
    );
    assert.deepEqual(page.errors, []);
});

test('hold releases are timed by their event; a press while paused does nothing', async () => {
    const page = await openTimed();
    await startFixtureRun(page, [
        [4, 0, 1.0],
        [8, 1, 1.0],
        [12, 2],
    ]);
    await page.evaluate(() => window.__clock.hold());
    const act = async (kind, lane, at, f1, f2) => {
        const { ms } = await stage(page, { at, f1, f2 });
        await send(page, kind, lane, ms);
    };
    // Let go 0.15 s before the tail, handled after a frame at 0.12 s before it: broken.
    await act('down', 0, 4, 3.98);
    await act('up', 0, 4.85, 4.83, 4.88);
    // Let go 0.13 s before the tail, handled before the next frame (last one 0.16 s before): kept.
    await act('down', 1, 8, 7.98);
    await act('up', 1, 8.87, 8.84);
    assert.equal((await notes(page))[1].holding, true);
    await page.evaluate(() => window.__clock.frame(() => window.__clock.skip(9.05)));
    assert.deepEqual(
        (await notes(page)).slice(0, 2).map((n) => n.res),
        ['miss', 'perfect'],
    );

    // Paused 50 ms before the tap; a key stamped at the tap's time changes nothing.
    await page.evaluate(() => window.__clock.frame(() => window.__clock.skip(11.95)));
    await page.keyboard.press('Escape');
    assert.equal(await state(page, 'mode'), 'paused');
    const counts = await state(page, 'counts');
    const ms = await page.evaluate(() => window.__clock.pageAt(window.__clock.at() + 0.05));
    await send(page, 'down', 2, ms);
    assert.equal((await notes(page))[2].res, null);
    assert.deepEqual(await state(page, 'counts'), counts);
    assert.deepEqual(page.errors, []);
});

test('an audio offset of +50 ms moves judging and drawing 50 ms later on the audio clock', async () => {
    const page = await openTimed({ offset: 50 });
    await startFixtureRun(page, [
        [4, 0],
        [6, 1],
        [8, 2],
    ]);
    await page.evaluate(() => window.__clock.hold());
    // Audio-clock times: 147 ms after the note is 97 ms after it once the offset is taken off.
    const cases = [
        [4.147, 4.12, null, 'perfect'],
        [6.05 - 0.103, 5.9, null, 'great'],
        [8.05, 8.02, 8.07, 'perfect'],
    ];
    for (const [i, [at, f1, f2]] of cases.entries()) {
        const { ms } = await stage(page, { at, f1, f2 });
        await send(page, 'down', i, ms);
        await keyAt(page, 'up', KEYS[i], ms);
    }
    assert.deepEqual(
        (await notes(page)).map((n) => n.res),
        cases.map((c) => c[3]),
    );

    // With the clock stopped at audio-clock time 9.5, a note at 10 is drawn 0.55 s above the
    // line, 22 px higher than without the offset: it reaches the line 50 ms later.
    const drawn = await page.evaluate(async () => {
        const S = window.VELOXA;
        S.notes.push({ t: 10, lane: 0, isHold: false, judged: false, holding: false, res: null, chord: 0 });
        // The first hit's sparks are only four frames old: one flying straight up would cross
        // the probed column in the head's colour.
        S.fx.length = 0;
        const c = window.__clock;
        let t0;
        await c.frame(() => {
            t0 = c.skip(9.5);
            c.freeze();
        });
        const truth = c.at() - t0 - 0.05;
        const canvas = document.getElementById('game');
        const W = innerWidth;
        const H = innerHeight;
        const laneW = Math.min(126, Math.max(52, W * 0.185));
        const x = Math.round(((W - 4 * laneW) / 2 + laneW / 2) * (canvas.width / W));
        const judgeY = H * 0.82;
        const col = canvas.getContext('2d').getImageData(x, 0, 1, canvas.height).data;
        const scale = canvas.height / H;
        const rows = [];
        for (let y = 0; y < (judgeY - 30) * scale; y++) {
            const [r, g, b] = col.slice(y * 4, y * 4 + 3);
            if (g > 170 && b > 200 && r < 170) rows.push(y / scale);
        }
        return { rows, judgeY, songTime: S.songTime, truth };
    });
    const pxPerSec = (drawn.judgeY + 90) / 1.55;
    const expected = drawn.judgeY - (10 - drawn.truth) * pxPerSec;
    const mid = drawn.rows.reduce((a, y) => a + y, 0) / drawn.rows.length;
    assert.ok(drawn.rows.length > 0, 'the head is drawn');
    assert.ok(Math.abs(mid - expected) < 6, `head centre ${mid.toFixed(1)}, expected ${expected.toFixed(1)}`);
    assert.ok(Math.abs(drawn.songTime - drawn.truth) < 0.002, `song time ${drawn.songTime}, clock ${drawn.truth}`);
    assert.deepEqual(page.errors, []);
});
