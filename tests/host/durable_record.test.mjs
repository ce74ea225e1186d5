// A best score shown as "NEW RECORD" in the real window survives the browser being killed half a
// second later: the browser writes local storage to disk only some seconds after a change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startHarness, waitForBoot, HUB, PACKS, CHROMIUM, CHROMIUM_ARGS } from '../e2e/harness.mjs';
import {
    hostBinary,
    skipReason,
    cleanupList,
    tempDir,
    startX,
    startProgram,
    hostEnv,
    waitFor,
    sleep,
    windowOf,
    waitForPaint,
    geometry,
    grabBox,
    recordBox,
    clickAt,
    closeWindow,
    processTree,
    startWindowManager,
    onPath,
    windowManager,
    PORT,
} from './x11.mjs';

const skip = skipReason(hostBinary) || (!(await onPath(windowManager)) && `${windowManager} is not installed`);

// The shortest song of the seven-song pack; a run with no key pressed still sets a first record.
const PACK = PACKS[2];
const SONG = 'midnight';
const BEST_KEY = 'veloxa.best.v1';
// The grade of a run that missed every note, "D", is drawn in this colour on the results screen.
const GRADE_D = [0xa8, 0xb3, 0xcf];

const centre = (box) => ({ x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) });

// Where the controls sit in a 1280x720 page, read from the same site in a headless browser, so
// the test clicks what the page lays out rather than figures of its own.
async function layout() {
    const h = await startHarness();
    try {
        const page = await h.boot(`/app/${HUB}/`);
        const box = (sel) => page.locator(sel).first().boundingBox();
        const start = await box('#btnStart');
        await page.click('#btnStart');
        const card = await box('#btnAdofai');
        await page.goto(`${h.base}/app/${PACK}/`);
        await waitForBoot(page);
        const rows = await page.$$eval('#selList .song-item', (els) => els.length);
        const index = await page.evaluate(
            (id) =>
                [...document.querySelectorAll('#selList .stitle')].findIndex(
                    (e) => e.textContent === window.VELOXAT.songs.find((s) => s.id === id).title,
                ),
            SONG,
        );
        assert.ok(index >= 0 && index < rows);
        const row = await box(`#selList .song-item >> nth=${index}`);
        await page.click(`#selList .song-item >> nth=${index}`);
        const play = await box('#playBtn');
        const list = await box('#selectScreen');
        // The results screen as a run that missed every note leaves it.
        await page.evaluate(() => {
            document.getElementById('selectScreen').classList.add('hidden');
            document.getElementById('resultScreen').classList.remove('hidden');
            document.getElementById('grade').textContent = 'D';
        });
        const grade = await box('#grade');
        await page.context().close();
        return { start, card, row, play, list, grade };
    } finally {
        await h.close();
    }
}

// A box of the window, in screen coordinates.
async function screenBox(display, id, box) {
    const at = await geometry(display, id);
    return {
        x: at.x + Math.round(box.x),
        y: at.y + Math.round(box.y),
        width: Math.round(box.width),
        height: Math.round(box.height),
    };
}

const meanDifference = (a, b) => {
    let sum = 0;
    for (let i = 0; i < a.length; i++) sum += Math.abs(a[i] - b[i]);
    return sum / a.length;
};

// Clicks a point and waits until the box shows another screen: its grey levels move on average
// by more than the drifting backdrop ever moves them.
async function clickUntilChanged(display, id, point, box, what) {
    const area = await screenBox(display, id, box);
    const before = await grabBox(display, area);
    await waitFor(
        what,
        async () => {
            await clickAt(display, id, point.x, point.y);
            await sleep(400);
            return meanDifference(before, await grabBox(display, area)) > 12;
        },
        30000,
    );
}

async function gradeShown(display, id, box) {
    const rgb = await grabBox(display, await screenBox(display, id, box), 'rgb24');
    let matching = 0;
    for (let i = 0; i < rgb.length; i += 3) {
        if (GRADE_D.every((c, k) => Math.abs(rgb[i + k] - c) <= 6)) matching++;
    }
    return matching > 80;
}

// The browser the host started: its direct child.
async function browserOf(pid) {
    const tree = await processTree(pid);
    return tree.find((member) => member !== pid);
}

// The stored best scores of the game's origin on a profile, read by a browser of our own on a
// blank page served on the game's port (the origin is the address, not the page).
async function storedBest(profile) {
    const server = createServer((req, res) => res.end('<!doctype html><title>probe</title>'));
    await new Promise((resolve) => server.listen(PORT, '127.0.0.1', resolve));
    const context = await chromium.launchPersistentContext(profile, { executablePath: CHROMIUM, args: CHROMIUM_ARGS });
    try {
        const page = context.pages()[0] ?? (await context.newPage());
        await page.goto(`http://127.0.0.1:${PORT}/probe`);
        return await page.evaluate((k) => localStorage.getItem(k), BEST_KEY);
    } finally {
        await context.close();
        await new Promise((resolve) => server.close(resolve));
    }
}

test(
    'a record shown as NEW RECORD is still there after the browser is killed 0.5 s later',
    { skip, timeout: 300000 },
    async () => {
        const points = await layout();
        const cleanup = cleanupList();
        try {
            const display = await startX(cleanup);
            await startWindowManager(cleanup, display);
            const home = tempDir(cleanup, 'veloxa-home-');
            const profile = join(home, '.local', 'share', 'VELOXA', 'WebView2');
            const first = startProgram(cleanup, hostBinary, { env: hostEnv(display, home) });
            const id = await windowOf(display, first);
            await waitForPaint(display, id);
            await sleep(500);

            await clickUntilChanged(display, id, centre(points.start), points.card, 'the chapter cards');
            await clickUntilChanged(display, id, centre(points.card), points.row, 'the pack page');
            await clickAt(display, id, centre(points.row).x, centre(points.row).y);
            // The play button starts the loading screen once the music is decoded; clicks before do nothing.
            await clickUntilChanged(display, id, centre(points.play), points.list, 'the loading screen');
            // Five seconds of loading screen, the lead-in and the song, then the results.
            await waitFor('the results screen', () => gradeShown(display, id, points.grade), 180000);
            await sleep(500);
            process.kill(await browserOf(first.child.pid), 'SIGKILL');
            await first.exited;

            // The next start puts the record back and starts the page again on it: the window
            // stays dark throughout (recorded from before it opens, where it opens).
            const recording = recordBox(display, { x: 320, y: 180, width: 1280, height: 720 }, 8, 30);
            await sleep(500);
            const second = startProgram(cleanup, hostBinary, { env: hostEnv(display, home) });
            const again = await windowOf(display, second);
            await waitForPaint(display, again);
            const frames = await recording;
            assert.ok(frames.length > 60, `frames recorded: ${frames.length}`);
            assert.deepEqual(
                frames.filter((f) => f.mean > 64),
                [],
                'no light frame while the record is put back',
            );
            // A clean close writes local storage to disk.
            await closeWindow(display, again);
            await second.exited;

            const best = JSON.parse((await storedBest(profile)) ?? 'null');
            assert.ok(best && best[SONG] && best[SONG].normal, `a record for ${SONG}: ${JSON.stringify(best)}`);
            assert.equal(best[SONG].normal.score, 0);
        } finally {
            await cleanup.run();
        }
    },
);
