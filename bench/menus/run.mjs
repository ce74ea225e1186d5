// Frames per second of the menus (and one dense run) in a headed Chromium window drawn without a
// GPU, for two server builds side by side in the same run, alternating, so load on the machine
// falls on both alike.
//
//   xvfb-run -a -s '-screen 0 1920x1080x24' node bench/menus/run.mjs BEFORE_SERVE AFTER_SERVE
//
// Each measurement is a fresh window (1280x720 page) on the scene's page: its settings stored
// before the engine boots, `prepare` run, then the gaps between animation frames recorded for
// the scene's seconds, as bench/window records them.
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from './serve.mjs';
import { MENU_SCENES, RUN_SCENE } from './scenes.mjs';

const ROUNDS = 2;
const builds = process.argv.slice(2).map((serve, i) => ({ serve, port: 47900 + i }));
if (builds.length === 0) throw new Error('usage: run.mjs SERVE [SERVE…]');

// Runs in the page once prepared: every animation-frame gap for the given seconds.
function frames(seconds) {
    return new Promise((resolve) => {
        const gaps = [];
        let first;
        let last;
        const step = (t) => {
            if (first === undefined) first = t;
            else gaps.push(t - last);
            last = t;
            if (t - first < seconds * 1000) requestAnimationFrame(step);
            else resolve({ gaps, ms: t - first, mode: window.VELOXA.mode });
        };
        requestAnimationFrame(step);
    });
}

async function measure(browser, build, scene) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript((s) => localStorage.setItem('veloxa.settings.v1', s), JSON.stringify(scene.settings));
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${build.port}${scene.path()}`);
    await page.waitForFunction(() => window.VELOXA && window.VELOXAT);
    await page.evaluate(`(${scene.prepare.toString()})(${JSON.stringify(scene.data())})`);
    await page.evaluate(() => document.fonts.ready);
    const r = await page.evaluate(frames, scene.seconds);
    await context.close();
    const sorted = [...r.gaps].sort((a, b) => a - b);
    const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
    return { fps: (1000 * r.gaps.length) / r.ms, p50: at(0.5), p95: at(0.95), mode: r.mode };
}

const servers = await Promise.all(builds.map(startServer));
const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: false,
    args: [
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--autoplay-policy=no-user-gesture-required',
    ],
});
try {
    const rows = [];
    for (const scene of [...MENU_SCENES, RUN_SCENE]) {
        const results = builds.map(() => []);
        for (let round = 0; round < ROUNDS; round++) {
            for (let i = 0; i < builds.length; i++) results[i].push(await measure(browser, builds[i], scene));
        }
        const cells = results.map((rs) => {
            const best = rs.reduce((a, b) => (b.fps > a.fps ? b : a));
            return `${rs.map((r) => r.fps.toFixed(1)).join(' / ')} fps (gaps p50 ${best.p50.toFixed(1)}, p95 ${best.p95.toFixed(1)} ms, ${best.mode})`;
        });
        rows.push(`| ${scene.name} | ${cells.join(' | ')} |`);
        console.log(rows.at(-1));
    }
    console.log(`load average at the end: ${loadavg()[0].toFixed(1)}`);
} finally {
    await browser.close();
    for (const s of servers) s.kill('SIGTERM');
}
