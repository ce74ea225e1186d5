// Frame work over a full autoplay run of the densest shipped chart in headless Chromium at
// 1280x720: script time of every processed frame (update + render, timed around the page's own
// animation-frame callback) and the JS heap after forced collections along the run.
//
//   node bench/frame/run.mjs [--hint] [--meter] [--dpr N]
//
// --meter turns the timing aids on: the hit-error meter and EARLY / LATE under pops.
// VELOXA_SERVE names the server binary (as for the browser tests).
import { loadavg, cpus } from 'node:os';
import { startHarness, waitForBoot } from '../../tests/e2e/harness.mjs';
import { densestExpertChart } from '../densest_chart.mjs';

const hint = process.argv.includes('--hint');
const meter = process.argv.includes('--meter');
const dprArg = process.argv.indexOf('--dpr');
const dpr = dprArg > 0 ? Number(process.argv[dprArg + 1]) : 1;

// Wraps requestAnimationFrame before the page's script runs. A callback counts as a processed
// frame when the run's song time moved during it (skipped callbacks do not run the update).
const TIMING = () => {
    const raf = window.requestAnimationFrame.bind(window);
    const times = new Float64Array(40000);
    const frame = { times, n: 0, level: [] };
    window.__frame = frame;
    window.requestAnimationFrame = (cb) =>
        raf((ts) => {
            const S = window.VELOXA;
            const before = S ? S.songTime : 0;
            const a = performance.now();
            cb(ts);
            const d = performance.now() - a;
            if (S && S.mode === 'playing' && S.songTime !== before && frame.n < times.length) times[frame.n++] = d;
        });
};

function percentile(sorted, p) {
    return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

const h = await startHarness();
try {
    const song = await densestExpertChart(h);
    if (!song) throw new Error('no expert chart in the shipped packs');
    const context = await h.browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: dpr });
    await context.addInitScript(
        ({ hint, meter }) =>
            localStorage.setItem(
                'veloxa.settings.v1',
                JSON.stringify({
                    speed: 1,
                    auto: true,
                    chordHint: hint,
                    hitVol: 0.8,
                    hitSet: 'none',
                    endSet: 'none',
                    keys: ['KeyD', 'KeyF', 'KeyJ', 'KeyK'],
                    errorMeter: meter,
                    earlyLate: meter,
                }),
            ),
        { hint, meter },
    );
    await context.addInitScript(TIMING);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`${h.base}/app/${song.pack}/`);
    await waitForBoot(page);
    const cdp = await context.newCDPSession(page);
    // Choosing the song's row in the list loads its music, as a player would.
    await page
        .locator('#selList .song-item', { has: page.locator('.stitle', { hasText: song.title }) })
        .first()
        .click();
    await page.waitForFunction(
        (id) => {
            const s = window.VELOXAT.songs.find((x) => x.id === id);
            window.VELOXAT.startSongRun(s, 'expert');
            return window.VELOXA.mode === 'playing';
        },
        song.id,
        { timeout: 20000, polling: 250 },
    );

    const heap = async () => {
        await cdp.send('HeapProfiler.collectGarbage');
        return (await cdp.send('Runtime.getHeapUsage')).usedSize;
    };
    const samples = [];
    const started = Date.now();
    while ((await page.evaluate(() => window.VELOXA.mode)) === 'playing') {
        const st = await page.evaluate(() => window.VELOXA.songTime);
        samples.push({ st: Math.round(st), heap: await heap() });
        await page.waitForTimeout(10000);
        if (Date.now() - started > (song.dur + 60) * 1000) throw new Error('run did not finish');
    }
    const result = await page.evaluate(() => ({
        times: Array.from(window.__frame.times.subarray(0, window.__frame.n)),
        backing: [document.getElementById('game').width, document.getElementById('game').height],
        counts: window.VELOXA.counts,
        total: window.VELOXA.total,
        score: window.VELOXA.score,
        mode: window.VELOXA.mode,
    }));
    const sorted = result.times.slice().sort((a, b) => a - b);
    const warm = samples.filter((s) => s.st > 10);
    console.log(
        JSON.stringify(
            {
                song: {
                    pack: song.pack,
                    id: song.id,
                    title: song.title,
                    notes: song.n,
                    units: song.units,
                    dur: song.dur,
                },
                chordHint: hint,
                meter,
                deviceScaleFactor: dpr,
                frames: sorted.length,
                medianMs: +percentile(sorted, 50).toFixed(3),
                p99Ms: +percentile(sorted, 99).toFixed(3),
                maxMs: +sorted.at(-1).toFixed(3),
                canvasBacking: result.backing,
                heapAfterGcMiB: samples.map((s) => `${s.st}s:${(s.heap / 1048576).toFixed(2)}`).join(' '),
                heapGrowthAfterWarmupKiB:
                    warm.length > 1 ? +((warm.at(-1).heap - warm[0].heap) / 1024).toFixed(1) : null,
                end: { mode: result.mode, score: result.score, total: result.total, counts: result.counts },
                pageErrors: errors,
                // Other work on the machine shows in the frame times; say how busy it was.
                loadAverage: loadavg().map((x) => +x.toFixed(1)),
                cores: cpus().length,
            },
            null,
            2,
        ),
    );
    await context.close();
} finally {
    await h.close();
}
