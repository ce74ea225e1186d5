// Browser-test harness: the real server serving the real built site, driven by Debian's Chromium
// through playwright-core.
//
//   import { startHarness, HUB, PACKS, waitForBoot, state, visibleOverlays, screenshot } from './harness.mjs';
//   let h;
//   before(async () => { h = await startHarness(); });
//   after(() => h?.close());
//   test('…', async () => {
//     const page = await h.open(`/app/${HUB}/`);   // fresh context: own storage, 1280x720
//                                                  // (h.newPage() gives one not yet navigated,
//                                                  // h.boot(path) one whose engine has booted)
//     await waitForBoot(page);                      // window.VELOXA and VELOXAT are set
//     assert.equal(await state(page, 'mode'), 'home');
//     assert.deepEqual(page.errors, []);            // uncaught page errors, collected per page
//     const res = await h.get('/app/' + HUB);       // raw HTTP, redirects not followed
//   });
//
// startHarness() starts `build/veloxa-serve PORT` on a free port (VELOXA_SERVE names another
// binary) and waits for its "listening on" line, then launches /usr/bin/chromium headless
// (CHROMIUM overrides the path); playwright-core gives every launch a fresh profile folder.
// close() closes the browser and stops the server; a server still running when the test
// process exits is killed then, so no process outlives the run. Screenshots go to
// VELOXA_SHOTS or the system temporary folder's veloxa-shots/.
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, request } from 'playwright-core';

export const HUB = 'app_17knc8yw5v7';
export const PACKS = ['app_17kncpv7haq', 'app_17kncqhtjwc', 'app_17knkhdw4f8'];

const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SERVE = process.env.VELOXA_SERVE || join(REPO, 'build', 'veloxa-serve');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const CHROMIUM_ARGS = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
];
const START_TIMEOUT_MS = 15000;

function freePort() {
    return new Promise((done, fail) => {
        const probe = createServer();
        probe.once('error', fail);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => done(port));
        });
    });
}

// Resolves with the running process once it prints "listening on"; rejects when it exits
// first (the port was taken meanwhile) or stays silent too long.
function spawnServer(port) {
    return new Promise((done, fail) => {
        const proc = spawn(SERVE, [String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
        let said = '';
        const timer = setTimeout(() => {
            proc.kill('SIGKILL');
            fail(new Error(`${SERVE} did not start within ${START_TIMEOUT_MS} ms: ${said}`));
        }, START_TIMEOUT_MS);
        const listen = (chunk) => {
            said += chunk;
            if (said.includes('listening on')) {
                clearTimeout(timer);
                proc.stdout.off('data', listen);
                proc.stdout.resume();
                done(proc);
            }
        };
        proc.stdout.setEncoding('utf8').on('data', listen);
        proc.stderr.setEncoding('utf8').on('data', (chunk) => (said += chunk));
        proc.once('error', (e) => {
            clearTimeout(timer);
            fail(new Error(`cannot start ${SERVE}: ${e.message}`));
        });
        proc.once('exit', (code) => {
            clearTimeout(timer);
            fail(new Error(`${SERVE} exited with ${code} before listening: ${said}`));
        });
    });
}

export async function startServer() {
    let lastError;
    for (let attempt = 0; attempt < 5; attempt++) {
        const port = await freePort();
        try {
            const proc = await spawnServer(port);
            const killOnExit = () => proc.kill('SIGKILL');
            process.once('exit', killOnExit);
            const stop = () =>
                new Promise((done) => {
                    process.off('exit', killOnExit);
                    if (proc.exitCode !== null || proc.signalCode !== null) return done();
                    const force = setTimeout(() => proc.kill('SIGKILL'), 3000);
                    proc.once('exit', () => {
                        clearTimeout(force);
                        done();
                    });
                    proc.kill('SIGTERM');
                });
            return { port, base: `http://127.0.0.1:${port}`, stop };
        } catch (e) {
            lastError = e;
        }
    }
    throw lastError;
}

export function launchBrowser() {
    return chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS });
}

export async function startHarness() {
    const server = await startServer();
    let browser;
    try {
        browser = await launchBrowser();
    } catch (e) {
        await server.stop();
        throw e;
    }
    const http = await request.newContext({ baseURL: server.base });
    // A page in a fresh context (own storage) that collects its uncaught errors.
    const newPage = async ({ width = 1280, height = 720 } = {}) => {
        const context = await browser.newContext({ viewport: { width, height } });
        const page = await context.newPage();
        page.errors = [];
        page.on('pageerror', (e) => page.errors.push(e.message));
        return page;
    };
    const open = async (path, size) => {
        const page = await newPage(size);
        await page.goto(server.base + path);
        return page;
    };
    // A page opened at path whose engine has booted.
    const boot = async (path, size) => {
        const page = await open(path, size);
        await waitForBoot(page);
        return page;
    };
    // A plain HTTP request outside any page; redirects are not followed.
    const get = (path) => http.get(path, { maxRedirects: 0 });
    const close = async () => {
        await http.dispose().catch(() => {});
        await browser.close().catch(() => {});
        await server.stop();
    };
    return { base: server.base, browser, newPage, open, boot, get, close };
}

// The hub page of a fresh context, booted, with the workshop open.
export async function openWorkshop(h) {
    const page = await h.boot(`/app/${HUB}/`);
    await page.click('#btnWorkshop');
    return page;
}

// Gives a file to the picker that a click on `button` opens.
export async function chooseFile(page, button, file) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(button)]);
    await chooser.setFiles(file);
}

export function waitForBoot(page) {
    return page.waitForFunction(() => window.VELOXA && window.VELOXAT, null, { timeout: 10000 });
}

// One field of the live run state window.VELOXA (must be JSON-serialisable).
export function state(page, field) {
    return page.evaluate((f) => window.VELOXA[f], field);
}

// Ids of the overlay screens that are displayed now.
export function visibleOverlays(page) {
    return page.evaluate(() =>
        [...document.querySelectorAll('.overlay')]
            .filter((el) => getComputedStyle(el).display !== 'none')
            .map((el) => el.id),
    );
}

export async function screenshot(page, name) {
    const dir = process.env.VELOXA_SHOTS || join(tmpdir(), 'veloxa-shots');
    mkdirSync(dir, { recursive: true });
    const path = join(dir, `${name}.png`);
    await page.evaluate(() => document.fonts.ready); // web fonts swap in late; shoot the final look
    await page.screenshot({ path });
    return path;
}

// Pixels of a PNG (a screenshot), decoded in the page: for each box [x, y, w = 1, h = 1] the
// RGB triples of its pixels, row by row.
export function pngPixels(page, png, boxes) {
    return page.evaluate(
        async ({ b64, boxes }) => {
            const img = new Image();
            img.src = 'data:image/png;base64,' + b64;
            await img.decode();
            const c = document.createElement('canvas');
            c.width = img.width;
            c.height = img.height;
            const g = c.getContext('2d');
            g.drawImage(img, 0, 0);
            return boxes.map(([x, y, w = 1, h = 1]) => {
                const d = g.getImageData(Math.round(x), Math.round(y), w, h).data;
                const out = [];
                for (let i = 0; i < d.length; i += 4) out.push([d[i], d[i + 1], d[i + 2]]);
                return out;
            });
        },
        { b64: png.toString('base64'), boxes },
    );
}
