// Loading long music into the workshop, one or more builds side by side: for each file, the
// longest gap between frames and the long tasks (50 ms and over) from the choice in the music
// picker until the hint line answers, the time that took and the hint.
//
//   node bench/workshop/music.mjs BEFORE/veloxa-serve AFTER/veloxa-serve
//
// Run it under `taskset -c 0,1` beside two busy loops on those cores for a loaded two-core
// machine. ONLY=text keeps the files whose description holds the text; RUNS=n loads each n times.
import { loadavg } from 'node:os';
import { chromium } from 'playwright-core';
import { startServer } from '../menus/serve.mjs';
import { CHROMIUM, CHROMIUM_ARGS, HUB, chooseFile, waitForBoot } from '../../tests/e2e/harness.mjs';
import { longestGap } from '../../tests/e2e/frame-gaps.mjs';
import { musicFiles } from '../../tests/e2e/music-files.mjs';

const builds = process.argv.slice(2).map((serve, i) => ({ serve, port: 47980 + i }));
if (builds.length === 0) throw new Error('usage: music.mjs SERVE [SERVE…]');

const m = musicFiles();
const wav = m.toneWav('19min-22k.wav', 19 * 60, 22050);
const all = [
    ['WAV, 19 min, 22.05 kHz mono, 50 MB', wav],
    ['MP3, 19 min, 44.1 kHz stereo, 128 kbit/s', m.longMp3('19min.mp3', 19).path],
    ['Ogg Vorbis, 19 min, 22.05 kHz mono', m.ffmpeg(wav, '19min.ogg', ['-c:a', 'libvorbis', '-q:a', '0'])],
    ['Opus, 19 min, mono', m.ffmpeg(wav, '19min.opus', ['-c:a', 'libopus', '-b:a', '32k'])],
    // The longest that formats the page does not read itself may be.
    [
        'FLAC, 45 s, 48 kHz stereo',
        m.ffmpeg(m.clickWav('45s.wav', 45), '45s.flac', ['-ar', '48000', '-ac', '2', '-c:a', 'flac']),
    ],
];
const files = all.filter(([what]) => what.includes(process.env.ONLY || ''));
const runs = Number(process.env.RUNS || 1);

// Page side: every long task from now on.
function watchLongTasks() {
    window.__long = [];
    new PerformanceObserver((l) => window.__long.push(...l.getEntries().map((e) => Math.round(e.duration)))).observe({
        type: 'longtask',
    });
}

const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
for (const b of builds) await startServer(b);
console.log(
    `load average ${loadavg()
        .map((v) => v.toFixed(1))
        .join(' ')}`,
);
for (const [what, file] of files.flatMap((f) => Array(runs).fill(f))) {
    for (const b of builds) {
        const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
        const page = await context.newPage();
        await page.goto(`http://127.0.0.1:${b.port}/app/${HUB}/`);
        await waitForBoot(page);
        await page.click('#btnWorkshop');
        await page.evaluate(watchLongTasks);
        const t0 = Date.now();
        const { max } = await longestGap(page, () => chooseFile(page, '#wsAudioBtn', file));
        const ms = Date.now() - t0;
        const long = await page.evaluate(() => window.__long);
        const hint = await page.locator('#wsHint').textContent();
        console.log(
            `${what} | ${b.serve} | longest gap ${max.toFixed(0)} ms | long tasks [${long.join(', ')}] | ${ms} ms | ${hint}`,
        );
        await context.close();
    }
}
await browser.close();
process.exit(0);
