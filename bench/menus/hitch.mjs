// The longest frame when a screen opens: for each step of each road, the longest animation
// frame the browser reports (long-animation-frame, 50 ms and over) and the longest gap between
// animation frames in the 1.2 s after a real click, for one or more server builds side by side.
// A pack page's boot is measured from navigation: its first paint and its longest frame.
//
//   unshare -n sh -c 'ip link set lo up && node bench/menus/hitch.mjs BEFORE_SERVE AFTER_SERVE'
//
// HEADED=1 opens headed windows (run under xvfb-run); GESTURE=0 leaves the browser's autoplay
// policy at its default (a context may start only after a click) instead of the game window's.
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from './serve.mjs';
import { QUIET } from './scenes.mjs';

const HUB = 'app_17knc8yw5v7';
const PACK = 'app_17kncqhtjwc';
const AFTER_CLICK_MS = 1200;
const SETTLE_MS = 1500;
const builds = process.argv.slice(2).map((serve, i) => ({ serve, port: 47960 + i }));
if (builds.length === 0) throw new Error('usage: hitch.mjs SERVE [SERVE…]');

// Page side, from the first script of every document: every long frame and every frame gap.
function recordFrames() {
    const rec = { loafs: [], gaps: [] };
    window.__frames = rec;
    new PerformanceObserver((l) => rec.loafs.push(...l.getEntries())).observe({
        type: 'long-animation-frame',
        buffered: true,
    });
    let last = null;
    const step = (t) => {
        if (last !== null) rec.gaps.push([last, t - last]);
        last = t;
        requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
}

// Page side: what happened from `since` on; the longest frame with where its time went.
function framesSince(since) {
    const rec = window.__frames;
    const loafs = rec.loafs.filter((l) => l.startTime + l.duration > since);
    const worst = loafs.reduce((a, b) => (!a || b.duration > a.duration ? b : a), null);
    const gap = rec.gaps.filter(([t]) => t >= since - 1).reduce((m, [, g]) => Math.max(m, g), 0);
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const rel = (t) => (worst && t ? Math.round(t - worst.startTime) : null);
    return {
        loaf: worst ? Math.round(worst.duration) : 0,
        phases: worst ? `render at ${rel(worst.renderStart)}, style at ${rel(worst.styleAndLayoutStart)}` : '',
        scripts: worst
            ? worst.scripts.map((s) => `${s.invoker} at ${rel(s.startTime)} ${Math.round(s.duration)}`).join(', ')
            : '',
        gap: Math.round(gap),
        firstPaint: since === 0 && paint ? Math.round(paint.startTime) : null,
    };
}

const pause = (page, ms) => page.waitForTimeout(ms);

// A measured step: a click on a selector, or a function of the page that brings the moment on.
// An action that loads another page answers 'new page': its frames count from its own start.
async function measuredStep(page, action) {
    let since = await page.evaluate(() => performance.now());
    if (typeof action === 'string') await page.click(action);
    else if ((await action(page)) === 'new page') since = 0;
    await pause(page, AFTER_CLICK_MS);
    return page.evaluate(framesSince, since);
}

// A road: its page and its steps, each measured (a label and an action) or a move between them.
const home = async (page) => {
    await page.evaluate(() => window.VELOXAT.goHome());
    await pause(page, SETTLE_MS);
};
const ROADS = [
    {
        name: 'settings',
        path: `/app/${HUB}/`,
        steps: [['open', '#btnSettings'], ['back', '#setBack'], home, ['open after home', '#btnSettings']],
    },
    {
        name: 'song select (hub)',
        path: `/app/${HUB}/`,
        steps: [['open', '#btnStart'], home, ['open after home', '#btnStart']],
    },
    {
        name: 'workshop',
        path: `/app/${HUB}/`,
        steps: [['open', '#btnWorkshop'], ['back', '#wsBack'], home, ['open after home', '#btnWorkshop']],
    },
    {
        name: 'tutorial',
        path: `/app/${HUB}/`,
        steps: [
            ['guide', '#btnTutorial'],
            ['guide page 2', '#guideNext'],
            ['start', '#guideNext'],
            home,
            ['guide', '#btnTutorial'],
            ['guide page 2', '#guideNext'],
            ['start after home', '#guideNext'],
        ],
    },
    {
        name: 'pack page from the hub',
        path: `/app/${HUB}/`,
        steps: [
            ['open select', '#btnStart'],
            [
                'chapter card: the pack page boots',
                async (page) => {
                    await Promise.all([page.waitForURL(`**/app/${PACK}/`), page.click('#btnCh59')]);
                    await page.waitForFunction(() => window.VELOXA && window.VELOXAT);
                    return 'new page';
                },
            ],
        ],
    },
    {
        name: 'run (pack page)',
        path: `/app/${PACK}/`,
        steps: [
            ['play', '#playBtn'],
            // The loading screen's five seconds end in the run's start.
            [
                'run starts',
                (page) =>
                    page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 20000, polling: 50 }),
            ],
            ['pause', '#pauseBtn'],
        ],
    },
];
const only = process.env.ROAD;

async function runRoad(browser, build, road) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript((s) => localStorage.setItem('veloxa.settings.v1', s), JSON.stringify(QUIET));
    await context.addInitScript(recordFrames);
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${build.port}${road.path}`);
    await page.waitForFunction(() => window.VELOXA && window.VELOXAT);
    await page.evaluate(() => document.fonts.ready);
    await pause(page, SETTLE_MS);
    const out = [];
    const boot = await page.evaluate(framesSince, 0);
    out.push(['boot', boot]);
    out.push(['after the first paint, idle', await page.evaluate(framesSince, boot.firstPaint + 1)]);
    for (const step of road.steps) {
        if (typeof step === 'function') await step(page);
        else out.push([step[0], await measuredStep(page, step[1])]);
    }
    await context.close();
    return out;
}

const cell = (r) =>
    `${r.firstPaint === null ? '' : `first paint ${r.firstPaint} ms; `}${r.loaf || '<50'} / ${r.gap} ms${r.loaf ? ` (${r.phases}; ${r.scripts})` : ''}`;

const servers = await Promise.all(builds.map(startServer));
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.env.GESTURE !== '0') args.push('--autoplay-policy=no-user-gesture-required');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: !process.env.HEADED, args });
try {
    console.log(`| Road | Step | ${builds.map((b) => b.serve).join(' | ')} |`);
    for (const road of ROADS.filter((r) => !only || r.name.startsWith(only))) {
        const results = [];
        for (const build of builds) results.push(await runRoad(browser, build, road));
        results[0].forEach(([step], i) => {
            console.log(`| ${road.name} | ${step} | ${results.map((r) => cell(r[i][1])).join(' | ')} |`);
        });
    }
    console.log(`load average at the end: ${loadavg()[0].toFixed(1)}`);
} finally {
    await browser.close();
    for (const s of servers) s.kill('SIGTERM');
}
