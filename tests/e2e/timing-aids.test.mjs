// What a player sees of their timing: the error meter's ticks and arrow, EARLY / LATE under a
// pop, and the results' timing graph and figures, from real key presses at known errors (the
// audio clock is stopped at each press's song time, so the key is judged exactly there).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, PACKS } from './harness.mjs';
import { startFixtureRun, openWithAudio, freezeAt } from './run-fixture.mjs';

const PACK = `/app/${PACKS[2]}/`;
const SETTINGS_KEY = 'veloxa.settings.v1';

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

async function openWith(settings) {
    const page = await openWithAudio(h, PACK + '?blank');
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [SETTINGS_KEY, JSON.stringify(settings)]);
    await page.goto(h.base + PACK);
    return page;
}

// RGB of the game canvas at CSS points, read after the next drawn frame.
const canvasAt = (page, points) =>
    page.evaluate(
        (pts) =>
            new Promise((done) =>
                requestAnimationFrame(() =>
                    requestAnimationFrame(() => {
                        const cv = document.getElementById('game');
                        const g = cv.getContext('2d');
                        const k = cv.width / innerWidth;
                        done(
                            pts.map(([x, y]) => [
                                ...g.getImageData(Math.round(x * k), Math.round(y * k), 1, 1).data.slice(0, 3),
                            ]),
                        );
                    }),
                ),
            ),
        points,
    );

const near = (rgb, hex, tol = 40) => {
    const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
    return rgb.every((c, i) => Math.abs(c - want[i]) <= tol);
};

// 1280 × 720: judgement line at 590.4, the meter 54 px under it, 160 px for the GOOD window.
const METER = { cx: 640, y: 644.4, pxPerSec: 800 };
const tickX = (err) => METER.cx + err * METER.pxPerSec;

test('the meter ticks each press at its error, the arrow at their mean, and GREAT early reads EARLY', async () => {
    const page = await openWith({ errorMeter: true, earlyLate: true });
    await startFixtureRun(page, [
        [4, 0],
        [4.5, 1],
        [5, 2],
        [5.2, 0],
        [5.5, 3],
    ]);
    // Each press: its song time, lane, error and grade colour.
    const presses = [
        [3.88, 'KeyD', -0.12, '#b6a6ff'],
        [4.55, 'KeyF', 0.05, '#8ef0ff'],
        [5.18, 'KeyJ', 0.18, '#ffd36e'],
        [5.47, 'KeyK', -0.03, '#8ef0ff'],
    ];
    for (const [at, key, err, colour] of presses) {
        await freezeAt(page, at);
        await page.keyboard.press(key);
        // Above the bar the tick stands alone on the dark field: its colour at its error, none
        // at the mirrored error.
        const [tick, mirror] = await canvasAt(page, [
            [tickX(err), METER.y - 5],
            [tickX(-err), METER.y - 5],
        ]);
        assert.ok(near(tick, colour), `tick at ${err}: ${tick}`);
        assert.ok(!near(mirror, colour), `no tick at ${-err}: ${mirror}`);
        if (err === -0.12) {
            // The GREAT pop's EARLY, under its text, in its colour, once past its fade-in.
            const sub = await page.evaluate(
                () =>
                    new Promise((done) => {
                        const look = () => {
                            const p = window.VELOXA.pops.at(-1);
                            if (p.life > 0.9) return requestAnimationFrame(look);
                            const cv = document.getElementById('game');
                            const d = cv.getContext('2d').getImageData(600, Math.round(p.y + 17), 80, 10).data;
                            let hits = 0;
                            for (let i = 0; i < d.length; i += 4) {
                                if (Math.abs(d[i] - 182) < 40 && Math.abs(d[i + 1] - 166) < 40 && d[i + 2] > 215)
                                    hits++;
                            }
                            done({ sub: p.sub, hits });
                        };
                        requestAnimationFrame(look);
                    }),
            );
            assert.equal(sub.sub, 'EARLY');
            assert.ok(sub.hits > 20, `EARLY drawn in the GREAT colour: ${sub.hits} pixels`);
        }
    }
    // Mean of the four: +20 ms, the arrow's tip just above the ticks.
    const [arrow, centre] = await canvasAt(page, [
        [tickX(0.02), METER.y - 7 - 2 - 2],
        [tickX(-0.06), METER.y - 7 - 2 - 2],
    ]);
    assert.ok(
        arrow.every((c) => c > 180),
        `arrow at +20 ms: ${arrow}`,
    );
    assert.ok(!arrow.every((c, i) => c === centre[i]), `nothing like it at -60 ms: ${centre}`);

    // The results: the figures and the graph, with the missed head at 5.2 marked.
    await page.evaluate(() => window.VELOXAT.finishNow());
    const text = (id) => page.textContent(`#${id}`);
    assert.deepEqual(
        [await text('rMean'), await text('rSd'), await text('rEarly'), await text('rLate')],
        ['+20.0 ms', '110.2 ms', '2', '2'],
    );
    assert.equal(await text('rOffsetText'), '平均偏晚 20.0 ms，可将音频延迟调为 +20 ms');
    const graph = await page.evaluate(() => {
        const cv = document.getElementById('rTimingGraph');
        const g = cv.getContext('2d');
        const k = cv.width / cv.clientWidth;
        const at = (t, e) => {
            const { x, y } = window.VELOXAT.timingGraphPoint(t, e);
            return [...g.getImageData(Math.round(x * k), Math.round(y * k), 1, 1).data];
        };
        return { great: at(4, -0.12), mirror: at(4, 0.12), good: at(5, 0.18), miss: at(5.2, 0.07) };
    });
    assert.ok(near(graph.great.slice(0, 3), '#b6a6ff') && graph.great[3] === 255, `great dot: ${graph.great}`);
    assert.ok(graph.mirror[3] < 128, `nothing at +120 ms: ${graph.mirror}`);
    assert.ok(near(graph.good.slice(0, 3), '#ffd36e'), `good dot: ${graph.good}`);
    assert.ok(
        graph.miss[0] > 200 && graph.miss[1] < 160 && graph.miss[2] < 160,
        `the miss marked in red: ${graph.miss}`,
    );

    await page.click('#rOffsetBtn');
    assert.equal(await text('rOffsetText'), '音频延迟已调为 +20 ms');
    const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)), SETTINGS_KEY);
    assert.deepEqual([stored.offset, stored.errorMeter, stored.earlyLate], [20, true, true]);
    assert.deepEqual(page.errors, []);
});

test('with the settings at their defaults no meter is drawn and an old record loads unchanged', async () => {
    // A record from before the timing aids (and the audio offset) existed.
    const old = {
        speed: 1.5,
        auto: false,
        chordHint: true,
        hitVol: 0.4,
        hitSet: 'air',
        endSet: 'none',
        keys: ['KeyD', 'KeyF', 'KeyJ', 'KeyK'],
    };
    const page = await openWith(old);
    await startFixtureRun(page, [[4, 0]]);
    await freezeAt(page, 3.88);
    await page.keyboard.press('KeyD');
    const live = await page.evaluate(() => window.VELOXA.pops.at(-1));
    assert.equal(live.text, 'GREAT');
    const [tick] = await canvasAt(page, [[tickX(-0.12), METER.y - 5]]);
    assert.ok(!near(tick, '#b6a6ff'), `no meter: ${tick}`);
    // The stored text is as it was until something is changed; what loaded is the old values.
    const stored = await page.evaluate((k) => localStorage.getItem(k), SETTINGS_KEY);
    assert.equal(stored, JSON.stringify(old));
    assert.equal(await page.evaluate(() => window.VELOXA.speed), 1.5);
    assert.deepEqual(page.errors, []);
});
