// A song made for the browser tests: one second of silent WAV music as a data address and a
// chart chosen by the test, started through the page's own hooks, so a run needs no content.
import { waitForBoot } from './harness.mjs';
import { monoWav } from './wav.mjs';

function silentWav(seconds = 1) {
    return 'data:audio/wav;base64,' + monoWav(seconds).toString('base64');
}

export const FIXTURE_ID = 'e2efixture';

export function fixtureSong(easy, extra = {}) {
    return {
        id: FIXTURE_ID,
        title: 'Fixture Tone',
        singer: 'Test Rig',
        charter: 'Test Rig',
        bpm: 120,
        dur: 30,
        beatOff: 0,
        lv: { easy: 1, normal: 0, hard: 0 },
        audio: silentWav(),
        charts: { easy },
        ...extra,
    };
}

// Keeps every audio context the page makes, so a test can stop its clock, and the latest resume
// asked of each (`__resuming`). While a freeze holds a context (`__held`), the page's own resumes
// are let pass without starting it. Call before goto.
export function captureAudio(page) {
    return page.addInitScript(() => {
        const Real = window.AudioContext;
        const made = [];
        Object.defineProperty(window, '__contexts', { value: made });
        window.AudioContext = function (...args) {
            const c = new Real(...args);
            const resume = c.resume.bind(c);
            c.__resuming = Promise.resolve();
            c.__held = false;
            c.resume = () => (c.__resuming = c.__held ? Promise.resolve() : resume());
            made.push(c);
            return c;
        };
    });
}

// Records every connection the page makes between audio nodes in `__links`, so a test can follow
// a sound to the output. Call before goto.
export function recordLinks(page) {
    return page.addInitScript(() => {
        const links = [];
        window.__links = links;
        const connect = AudioNode.prototype.connect;
        AudioNode.prototype.connect = function (dest, ...rest) {
            links.push([this, dest]);
            return connect.call(this, dest, ...rest);
        };
    });
}

// Stops the audio clock and sets song time to sec, so keys sent afterwards are judged at
// exactly sec however long they take to arrive. The clock stays stopped until skipTo: a press's
// hit sound would start it again, and song time would then run on by however long the machine
// takes to reach the next step. A suspend asked while a resume is still under way can be
// overtaken by it (the context ends up running), so that resume is let finish first.
export async function freezeAt(page, sec) {
    await page.evaluate(async (s) => {
        const c = window.__contexts.at(-1);
        await c.__resuming.catch(() => {});
        c.__held = true;
        await c.suspend();
        window.VELOXAT.skip(s);
    }, sec);
    await page.waitForFunction((s) => Math.abs(window.VELOXA.songTime - s) < 1e-6, sec);
}

// Puts the song first in the catalogue, loads its music, and starts it once it is decoded.
// The click gives the page the user activation its audio context needs.
export async function startFixtureRun(page, easy, extra) {
    await waitForBoot(page);
    await page.mouse.click(640, 4);
    await page.evaluate(
        (song) => {
            window.VELOXAT.songs.unshift(song);
            window.VELOXAT.preload();
        },
        fixtureSong(easy, extra),
    );
    await page.waitForFunction(
        (id) => {
            window.VELOXAT.startSongRun(
                window.VELOXAT.songs.find((s) => s.id === id),
                'easy',
            );
            return window.VELOXA.mode === 'playing';
        },
        FIXTURE_ID,
        { timeout: 15000, polling: 200 },
    );
    await page.waitForFunction(() => window.VELOXA.songTime > -2.2);
}

// Moves song time to sec with the clock running (started again if a freeze stopped it), and
// waits for a frame that has read it.
export async function skipTo(page, sec) {
    await page.evaluate(async (s) => {
        const c = window.__contexts && window.__contexts.at(-1);
        if (c) c.__held = false;
        if (c && c.state === 'suspended') await c.resume();
        window.VELOXAT.skip(s);
    }, sec);
    await page.waitForFunction((s) => window.VELOXA.songTime >= s, sec);
}

// A fresh page at path whose audio contexts the test can reach.
export async function openWithAudio(h, path) {
    const page = await h.newPage();
    await captureAudio(page);
    await page.goto(h.base + path);
    return page;
}

export const notes = (page) => page.evaluate(() => window.VELOXA.notes);
