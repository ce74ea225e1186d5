// Cost of each full-window layer of the game canvas in software raster: headless Chromium
// without a GPU, a 1280x720 page at pixel ratio 1 (and 1.6 with --dpr 1.6). Each call is timed
// with the canvas flushed after it (a one-pixel read), less the flush alone; median of 200.
//
//   node bench/layers/run.mjs [--dpr N]
import { build } from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';

const dprArg = process.argv.indexOf('--dpr');
const dpr = dprArg > 0 ? Number(process.argv[dprArg + 1]) : 1;
const here = dirname(fileURLToPath(import.meta.url));
const bundle = await build({ entryPoints: [join(here, 'page.mjs')], bundle: true, format: 'iife', write: false });

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--disable-gpu'] });
try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: dpr });
    await page.setContent('<body style="margin:0"><canvas id="game"></canvas></body>');
    await page.addScriptTag({ content: bundle.outputFiles[0].text });
    const rows = await page.evaluate(() => {
        const { start, flush, layers } = window.bench;
        start();
        const median = (fn) => {
            const times = [];
            for (let i = 0; i < 220; i++) {
                const a = performance.now();
                fn();
                flush();
                if (i >= 20) times.push(performance.now() - a);
            }
            return times.sort((x, y) => x - y)[times.length >> 1];
        };
        const base = median(() => {});
        return Object.entries(layers).map(([name, fn]) => [name, median(fn) - base]);
    });
    console.log(`| Layer (1280x720, DPR ${dpr}) | ms per frame |\n|---|---|`);
    for (const [name, ms] of rows) console.log(`| ${name} | ${ms.toFixed(2)} |`);
    console.log(`load average: ${loadavg()[0].toFixed(1)}`);
} finally {
    await browser.close();
}
