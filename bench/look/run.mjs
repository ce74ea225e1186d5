// Screenshots of every screen from two builds of the server, taken with the scene held still,
// and how far their pixels lie apart: the check that cheaper drawing kept the look.
//
//   node bench/look/run.mjs BEFORE_SERVE AFTER_SERVE [OUT_DIR]
//
// Each build is shot in a process of its own (the harness takes its server from VELOXA_SERVE).
// The pages get a seeded Math.random and steady frame stamps from the start (the same stars in
// both) and, before each shot, a stopped clock (the same orbs and idle pulse); the frame loop
// keeps running on the frame stamps.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const VIEWS = [
    { width: 1280, height: 720 },
    { width: 390, height: 844 },
];

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const until = (page, fn) => page.waitForFunction(fn, null, { timeout: 20000 });

// A run of the song selected when the pack page opens, through its play button and loading
// screen, held at song time 10.
async function runAt10(page) {
    await page.click('#playBtn');
    await until(page, () => window.VELOXA.mode === 'playing');
    await page.evaluate(() => window.VELOXAT.skip(10));
    await until(page, () => window.VELOXA.songTime >= 10);
    await page.keyboard.press('Escape');
    await until(page, () => window.VELOXA.mode === 'paused');
    // The notes in the same places, and no effects or pop texts of their own age.
    await page.evaluate(() => Object.assign(window.VELOXA, { songTime: 10, fx: [], pops: [] }));
}

const click = (id) => (page) => page.click('#' + id);

// Each screen: the page it opens on and how it gets there once the engine has booted.
const SCREENS = [
    { name: 'home', path: 'hub', go: async () => {} },
    // Shot once the selected song's music is loaded and the play button ready.
    { name: 'select', path: 'pack', go: (page) => until(page, () => !document.getElementById('playBtn').disabled) },
    { name: 'settings', path: 'hub', go: click('btnSettings') },
    { name: 'about', path: 'hub', go: click('btnAbout') },
    { name: 'workshop', path: 'hub', go: click('btnWorkshop') },
    { name: 'pause', path: 'pack', go: runAt10 },
    {
        name: 'field',
        path: 'pack',
        go: async (page) => {
            await runAt10(page);
            await page.evaluate(() => (document.getElementById('pauseScreen').style.visibility = 'hidden'));
        },
    },
    {
        name: 'result',
        path: 'pack',
        go: async (page) => {
            await runAt10(page);
            await page.evaluate(() => window.VELOXAT.finishNow());
            await until(page, () => window.VELOXA.mode === 'result');
        },
    },
];

// Seeded random numbers, and animation frames stamped a steady 60 per second, so the quality
// level never drops with the machine's load and both builds draw the same stars at full size.
function steadyPage() {
    const raf = window.requestAnimationFrame.bind(window);
    let n = 0;
    window.requestAnimationFrame = (cb) => raf(() => cb(1000 + (n++ * 1000) / 60));
    let x = 0x2545f491;
    Math.random = () => {
        x ^= x << 13;
        x ^= x >>> 17;
        x ^= x << 5;
        return (x >>> 0) / 4294967296;
    };
}

async function shoot(dir) {
    const { startHarness, HUB, PACKS, waitForBoot } = await import('../../tests/e2e/harness.mjs');
    const h = await startHarness();
    try {
        for (const v of VIEWS) {
            for (const s of SCREENS) {
                const page = await h.newPage(v);
                await page.addInitScript(steadyPage);
                await page.goto(`${h.base}/app/${s.path === 'hub' ? HUB : PACKS[2]}/`);
                await waitForBoot(page);
                await s.go(page);
                await page.evaluate(() => document.fonts.ready);
                await pause(300); // transitions of the buttons settle
                await page.evaluate(async () => {
                    const now = 4321.5;
                    performance.now = () => now;
                    for (let i = 0; i < 4; i++) await new Promise((r) => requestAnimationFrame(r));
                });
                await page.screenshot({ path: join(dir, `${s.name}-${v.width}x${v.height}.png`) });
                await page.context().close();
            }
        }
    } finally {
        await h.close();
    }
}

// Per shot: the largest channel difference of each pixel, summarised.
async function compare(before, after) {
    const { chromium } = await import('playwright-core');
    const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu'] });
    const page = await browser.newPage();
    const rows = [];
    for (const v of VIEWS) {
        for (const s of SCREENS) {
            const file = `${s.name}-${v.width}x${v.height}.png`;
            const pngs = [before, after].map((d) => readFileSync(join(d, file)).toString('base64'));
            const r = await page.evaluate(async (pngs) => {
                const data = [];
                for (const b64 of pngs) {
                    const img = new Image();
                    img.src = 'data:image/png;base64,' + b64;
                    await img.decode();
                    const c = new OffscreenCanvas(img.width, img.height);
                    const g = c.getContext('2d');
                    g.drawImage(img, 0, 0);
                    data.push(g.getImageData(0, 0, img.width, img.height).data);
                }
                const [a, b] = data;
                const hist = new Uint32Array(256);
                let sum = 0;
                for (let i = 0; i < a.length; i += 4) {
                    const d = Math.max(
                        Math.abs(a[i] - b[i]),
                        Math.abs(a[i + 1] - b[i + 1]),
                        Math.abs(a[i + 2] - b[i + 2]),
                    );
                    hist[d]++;
                    sum += d;
                }
                const n = a.length / 4;
                const at = (q) => {
                    let acc = 0;
                    for (let d = 0; d < 256; d++) if ((acc += hist[d]) >= q * n) return d;
                    return 255;
                };
                let max = 255;
                while (max > 0 && hist[max] === 0) max--;
                let over8 = 0;
                for (let d = 9; d < 256; d++) over8 += hist[d];
                return { mean: sum / n, p99: at(0.99), p999: at(0.999), max, over8: over8 / n };
            }, pngs);
            rows.push({ shot: file, ...r });
        }
    }
    await browser.close();
    return rows;
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'shoot') {
    await shoot(args[0]);
} else {
    const [beforeServe, afterServe, out = join(tmpdir(), 'veloxa-look')] = [mode, ...args];
    const dirs = { before: join(out, 'before'), after: join(out, 'after') };
    for (const [k, serve] of [
        ['before', beforeServe],
        ['after', afterServe],
    ]) {
        mkdirSync(dirs[k], { recursive: true });
        const r = spawnSync(process.execPath, [fileURLToPath(import.meta.url), 'shoot', dirs[k]], {
            stdio: 'inherit',
            env: { ...process.env, VELOXA_SERVE: serve },
        });
        if (r.status !== 0) throw new Error(`shooting ${k} failed`);
    }
    const rows = await compare(dirs.before, dirs.after);
    const lines = ['| Shot | mean | p99 | p99.9 | max | pixels > 8 |', '|---|---|---|---|---|---|'];
    for (const r of rows) {
        lines.push(
            `| ${r.shot} | ${r.mean.toFixed(2)} | ${r.p99} | ${r.p999} | ${r.max} | ${(100 * r.over8).toFixed(2)} % |`,
        );
    }
    writeFileSync(join(out, 'diff.md'), lines.join('\n') + '\n');
    console.log(lines.join('\n'));
    console.log(`shots in ${out}`);
}
