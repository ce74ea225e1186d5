// Press-to-grade error: synthetic key presses during a run, each with a known event time, and
// the song time the game graded it at. The page's audio clock is the test harness's virtual one
// (10 ms steps, 35 ms output lag, like Chromium's), so the true song time of every event is known.
//
//   node bench/timing/run.mjs [--fps N] [--presses N] [--queue MS]
//
// --fps gates animation frames to at most N per second (default: the display's own, 60 headless);
// --queue stamps each press up to MS earlier than it is sent (uniform), as events that waited
// behind a long frame. VELOXA_SERVE names the server binary (as for the browser tests).
import { loadavg, cpus } from 'node:os';
import { startHarness, PACKS } from '../../tests/e2e/harness.mjs';
import { startFixtureRun } from '../../tests/e2e/run-fixture.mjs';
import { installClock, pressAt } from '../../tests/e2e/clock-harness.mjs';

const arg = (name, dflt) => {
    const i = process.argv.indexOf(name);
    return i > 0 ? Number(process.argv[i + 1]) : dflt;
};
const fps = arg('--fps', 0);
const presses = arg('--presses', 200);
const queue = arg('--queue', 0);
const KEYS = ['KeyD', 'KeyF', 'KeyJ', 'KeyK'];

// Lets animation frames through at most fps times a second (every callback of a frame that
// passes runs); the others wait for a later vsync.
const GATE = (fps) => {
    const raf = window.requestAnimationFrame.bind(window);
    let last = -1e9;
    window.requestAnimationFrame = (cb) =>
        raf(function gate(ts) {
            if (ts !== last && ts - last < 1000 / fps - 2) return raf(gate);
            last = ts;
            cb(ts);
        });
};

// The graded song time of each key press: the game's own record when it keeps one, else the
// frame's song time the press meets (what a game that grades at the last frame uses). Listening
// first on the window, this runs ahead of the game's handler; the record is read once the
// event has been handled.
const RECORD = () => {
    window.__graded = [];
    addEventListener('keydown', (e) => {
        const own = window.VELOXAT && 'lastPress' in window.VELOXAT;
        const frameTime = window.VELOXA.songTime;
        const handled = performance.now();
        // A press outside play (a page the browser reports hidden pauses the run) is not judged.
        const playing = window.VELOXA.mode === 'playing';
        setTimeout(() => {
            const at = own ? window.VELOXAT.lastPress.at : frameTime;
            window.__graded.push({ ts: e.timeStamp, at, lag: handled - e.timeStamp, playing });
        });
    });
};

const pct = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const ms = (x) => +x.toFixed(2);

const h = await startHarness();
try {
    const page = await h.newPage();
    await installClock(page);
    if (fps) await page.addInitScript(GATE, fps);
    await page.addInitScript(RECORD);
    await page.goto(`${h.base}/app/${PACKS[2]}/`);
    await startFixtureRun(page, [], { dur: presses * 0.15 + 10 });
    // Presses start after the lead-in, as a chart's first note can; the skip gives the run's t0.
    await page.waitForFunction(() => window.VELOXA.songTime >= 0, null, { timeout: 15000 });
    const t0 = await page.evaluate(() => window.__clock.skip(1));
    for (let i = 0; i < presses; i++) {
        const sent = await page.evaluate(() => performance.now());
        await pressAt(page, KEYS[i % 4], sent - Math.random() * queue);
        await page.waitForTimeout(40 + Math.random() * 80);
    }
    const rows = await page.evaluate(
        ({ t0 }) =>
            window.__graded
                .filter((g) => g.playing)
                .map((g) => ({ err: g.at - (window.__clock.at(g.ts) - t0), lag: g.lag })),
        { t0 },
    );
    const errs = rows.map((r) => r.err * 1000).sort((a, b) => a - b);
    const abs = errs.map(Math.abs).sort((a, b) => a - b);
    const lags = rows.map((r) => r.lag).sort((a, b) => a - b);
    // Presses that reached the page more than two frames after their stamp are held to the frame
    // before the latest by design; their error is the part of the wait beyond that.
    const late = rows.filter((r) => r.err > 0.002).map((r) => [ms(r.err * 1000), ms(r.lag)]);
    console.log(
        JSON.stringify(
            {
                fps: fps || 'display',
                queueMs: queue,
                presses: errs.length,
                notJudgedOutsidePlay: presses - errs.length,
                errorMs: {
                    min: ms(errs[0]),
                    p5: ms(pct(errs, 5)),
                    median: ms(pct(errs, 50)),
                    p95: ms(pct(errs, 95)),
                    max: ms(errs.at(-1)),
                },
                absErrorMs: { median: ms(pct(abs, 50)), p99: ms(pct(abs, 99)), max: ms(abs.at(-1)) },
                within2ms: +(abs.filter((x) => x < 2).length / abs.length).toFixed(3),
                handlingLagMs: { median: ms(pct(lags, 50)), p99: ms(pct(lags, 99)), max: ms(lags.at(-1)) },
                lateErrorAndLagMs: late,
                songTimeAtEnd: ms(await page.evaluate(() => window.VELOXA.songTime)),
                pageErrors: page.errors,
                loadAverage: loadavg().map((x) => +x.toFixed(1)),
                cores: cpus().length,
            },
            null,
            2,
        ),
    );
} finally {
    await h.close();
}
