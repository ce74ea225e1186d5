import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, HUB, PACKS, waitForBoot, state, visibleOverlays } from './harness.mjs';
import { recordLinks } from './run-fixture.mjs';
import { RECORD_BEFORE_VOLUMES } from '../fixtures/settings-records.mjs';

const SETTINGS_KEY = 'veloxa.settings.v1';
const PACK = PACKS[2];
let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const openHub = () => h.boot(`/app/${HUB}/`);

async function openSettings(page) {
    await page.click('#btnSettings');
    assert.deepEqual(await visibleOverlays(page), ['settingsScreen']);
}

const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) || 'null'), SETTINGS_KEY);

// Presses the slider's thumb and moves the pointer past one end, or to a value; `release` lets
// go after.
async function dragSlider(page, id, toEnd, release = true) {
    // The card scrolls: a slider below its fold is brought into view first.
    await page.locator(`#${id}`).scrollIntoViewIfNeeded();
    const box = await page.locator(`#${id}`).boundingBox();
    const value = await page.$eval(`#${id}`, (e) => Number(e.value));
    const { min, max } = await page.$eval(`#${id}`, (e) => ({ min: +e.min, max: +e.max }));
    const y = box.y + box.height / 2;
    const xOf = (v) => box.x + 10 + ((v - min) / (max - min)) * (box.width - 20);
    await page.mouse.move(xOf(value), y);
    await page.mouse.down();
    const ends = { right: box.x + box.width + 30, left: box.x - 30 };
    await page.mouse.move(typeof toEnd === 'number' ? xOf(toEnd) : ends[toEnd], y, { steps: 8 });
    if (release) await page.mouse.up();
}

async function waitReady(page) {
    await page.waitForFunction(() => {
        const b = document.getElementById('playBtn');
        return b && b.textContent === '开始游玩' && !b.disabled;
    });
}

// The four lanes' keys; the retry key has a button of its own below them.
const keyLabels = (page) => page.$$eval('.keys-grid .keybtn .klab', (els) => els.map((e) => e.textContent));
const retryLabel = (page) => page.textContent('.keybtn[data-lane="4"] .klab');

// A song run of the cursor's song, started at once (its audio is cached).
async function startCursorRun(page, diff) {
    await waitReady(page);
    await page.evaluate((d) => {
        const T = window.VELOXAT;
        T.startSongRun(T.songs[T.sel.idx], d);
    }, diff);
    await page.waitForFunction(() => window.VELOXA.mode === 'playing' && window.VELOXA.songTime > -2);
}

test('settings survive a reload and reach a pack page', async () => {
    const page = await openHub();
    await openSettings(page);
    await dragSlider(page, 'speedRange', 'right');
    await dragSlider(page, 'hitRange', 'left');
    await page.click('.hpick[data-h="ice"]');
    await page.click('.hpick[data-e="none"]');
    await page.click('#autoToggle');
    await page.click('#chordToggle');
    await page.click('#meterToggle');
    assert.deepEqual(await stored(page), {
        speed: 4,
        auto: true,
        chordHint: true,
        hitVol: 0,
        hitSet: 'ice',
        endSet: 'none',
        keys: ['KeyD', 'KeyF', 'KeyJ', 'KeyK'],
        offset: 0,
        masterVol: 1,
        musicVol: 1,
        retryKey: 'Backquote',
        visualOffset: 0,
        errorMeter: true,
        earlyLate: false,
    });
    await page.click('#setBack');
    assert.equal(await state(page, 'mode'), 'home');

    await page.reload();
    await waitForBoot(page);
    // The controls show the stored values before the screen is first opened.
    const shown = await page.evaluate(() => ({
        speed: document.getElementById('speedVal').textContent,
        vol: document.getElementById('hitVal').textContent,
        hit: document.querySelector('.hpick[data-h].on').dataset.h,
        end: document.querySelector('.hpick[data-e].on').dataset.e,
        auto: document.getElementById('autoToggle').getAttribute('aria-pressed'),
        chord: document.getElementById('chordToggle').classList.contains('on'),
        meter: document.getElementById('meterToggle').getAttribute('aria-pressed'),
        earlyLate: document.getElementById('earlyLateToggle').getAttribute('aria-pressed'),
        speedRange: document.getElementById('speedRange').value,
    }));
    assert.deepEqual(shown, {
        speed: '4.00x',
        vol: '0%',
        hit: 'ice',
        end: 'none',
        auto: 'true',
        chord: true,
        meter: 'true',
        earlyLate: 'false',
        speedRange: '4',
    });

    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    assert.equal(await state(page, 'speed'), 4);
    assert.equal(await state(page, 'auto'), true);
    assert.deepEqual(page.errors, []);
});

test('a settings record stored before the volumes and the retry key loads unchanged', async () => {
    const today = RECORD_BEFORE_VOLUMES;
    const page = await h.newPage();
    await page.addInitScript(
        ([k, rec]) => {
            if (!localStorage.getItem(k)) localStorage.setItem(k, JSON.stringify(rec));
        },
        [SETTINGS_KEY, today],
    );
    await page.goto(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);
    await openSettings(page);
    const shown = await page.evaluate(() =>
        ['speedVal', 'speedMs', 'offsetVal', 'hitVal', 'masterVal', 'musicVal'].map(
            (id) => document.getElementById(id).textContent,
        ),
    );
    assert.deepEqual(shown, ['1.50x', '1033 ms', '-20 ms', '30%', '100%', '100%']);
    assert.equal(await page.getAttribute('#autoToggle', 'aria-pressed'), 'true');
    assert.deepEqual(await keyLabels(page), ['A', 'S', 'K', 'L']);
    assert.equal(await retryLabel(page), '`');
    // The first change keeps every field it had and adds the new ones at their defaults.
    await page.click('#autoToggle');
    assert.deepEqual(await stored(page), {
        ...today,
        auto: false,
        masterVol: 1,
        musicVol: 1,
        retryKey: 'Backquote',
        visualOffset: 0,
        errorMeter: false,
        earlyLate: false,
    });
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test('rebinding by key presses: swap, modifiers and Tab ignored, Escape and a second click cancel', async () => {
    const page = await openHub();
    await openSettings(page);
    const hint = () => page.textContent('#keysHint');
    assert.equal(await hint(), '点击下方键位，再按键盘上的新按键即可更换');

    await page.click('.keybtn[data-lane="1"]');
    assert.ok(await page.$eval('.keybtn[data-lane="1"]', (e) => e.classList.contains('listening')));
    assert.deepEqual(await keyLabels(page), ['D', '按下按键', 'J', 'K']);
    assert.equal(await hint(), '现在按下要绑定的新按键，Esc 取消');
    await page.keyboard.press('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control');
    assert.deepEqual(await keyLabels(page), ['D', '按下按键', 'J', 'K']);
    await page.keyboard.press('j');
    assert.deepEqual(await keyLabels(page), ['D', 'J', 'F', 'K']);
    assert.equal(await hint(), '点击下方键位，再按键盘上的新按键即可更换');
    assert.deepEqual((await stored(page)).keys, ['KeyD', 'KeyJ', 'KeyF', 'KeyK']);

    await page.click('.keybtn[data-lane="0"]');
    await page.keyboard.press('Escape');
    assert.deepEqual(await keyLabels(page), ['D', 'J', 'F', 'K']);
    assert.equal(await page.$$eval('.keybtn.listening', (els) => els.length), 0);
    assert.equal(await state(page, 'mode'), 'settings', 'Escape only ended the capture');

    await page.click('.keybtn[data-lane="2"]');
    await page.click('.keybtn[data-lane="2"]');
    assert.equal(await page.$$eval('.keybtn.listening', (els) => els.length), 0);

    // A long label is drawn smaller.
    await page.click('.keybtn[data-lane="3"]');
    await page.keyboard.press('Space');
    const cap = await page.$eval('.keybtn[data-lane="3"] .klab', (e) => [e.textContent, getComputedStyle(e).fontSize]);
    assert.deepEqual(cap, ['SPACE', '11px']);
    assert.deepEqual((await stored(page)).keys, ['KeyD', 'KeyJ', 'KeyF', 'Space']);

    // The retry key rebinds the same way, and a lane key given to it swaps with that lane.
    assert.equal(await retryLabel(page), '`');
    await page.click('.keybtn[data-lane="4"]');
    await page.keyboard.press('KeyR');
    assert.equal(await retryLabel(page), 'R');
    await page.click('.keybtn[data-lane="4"]');
    await page.keyboard.press('KeyD');
    assert.equal(await retryLabel(page), 'D');
    assert.deepEqual(await keyLabels(page), ['R', 'J', 'F', 'SPACE']);
    await page.click('.keybtn[data-lane="0"]');
    await page.keyboard.press('KeyD');
    assert.equal(await retryLabel(page), 'R');
    assert.deepEqual((await stored(page)).retryKey, 'KeyR');

    // Leaving the screen ends a capture.
    await page.click('.keybtn[data-lane="0"]');
    await page.click('#setBack');
    await page.keyboard.press('q');
    await page.click('#btnSettings');
    assert.deepEqual(await keyLabels(page), ['D', 'J', 'F', 'SPACE']);
    assert.deepEqual(page.errors, []);
});

test('a run with rebound keys is judged on the new keys', async () => {
    const page = await openHub();
    await openSettings(page);
    await page.click('.keybtn[data-lane="0"]');
    await page.keyboard.press('a');
    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    await startCursorRun(page, 'easy');

    // Lane-0 taps with no other lane-0 note in the half second before them.
    const targets = await page.evaluate(() => {
        const lane0 = window.VELOXA.notes.filter((n) => n.lane === 0).sort((a, b) => a.t - b.t);
        return lane0
            .filter((n, i) => !n.isHold && n.t > 1.5 && (i === 0 || n.t - (lane0[i - 1].end ?? lane0[i - 1].t) > 0.5))
            .map((n) => n.t);
    });
    assert.ok(targets.length > 1, 'the chart has isolated lane-0 taps');
    const noteAt = (t) =>
        page.evaluate((t) => {
            const n = window.VELOXA.notes.find((n) => n.lane === 0 && n.t === t);
            return { judged: n.judged, res: n.res };
        }, t);
    const approachNote = async (t) => {
        await page.evaluate((s) => window.VELOXAT.skip(s), t - 0.03);
        await page.waitForFunction((s) => window.VELOXA.songTime >= s, t - 0.03);
    };

    // A loaded machine can make a press late: the next isolated tap is tried then.
    let hit = null;
    for (const t of targets.slice(0, Math.min(4, targets.length - 1))) {
        await approachNote(t);
        await page.keyboard.press('a');
        const r = await noteAt(t);
        if (r.res === 'miss') continue;
        hit = r;
        break;
    }
    assert.ok(hit && hit.judged && ['perfect', 'great', 'good'].includes(hit.res), JSON.stringify(hit));
    // The old key no longer hits: the last isolated tap is left to the miss rule.
    const next = targets[targets.length - 1];
    await approachNote(next);
    await page.keyboard.press('d');
    const idle = await noteAt(next);
    assert.ok(idle.res === null || idle.res === 'miss', JSON.stringify(idle));
    assert.deepEqual(page.errors, []);
});

// Lane-0 colour rows above the judgement line, read from the canvas together with the song
// time they were drawn at, while the note at song time t is 0.25 to 0.55 s ahead. The canvas
// and VELOXA.songTime are read in one task, so they belong to the same frame; when the clock has
// run past the window, it is moved back.
async function noteRowsAhead(page, t) {
    const handle = await page.waitForFunction(
        (t) => {
            const S = window.VELOXA;
            if (S.songTime > t - 0.25) {
                window.VELOXAT.skip(t - 0.5);
                return null;
            }
            if (S.songTime < t - 0.55) return null;
            const canvas = document.getElementById('game');
            const W = innerWidth;
            const H = innerHeight;
            const laneW = Math.min(126, Math.max(52, W * 0.185));
            const x = Math.round(((W - 4 * laneW) / 2 + laneW / 2) * (canvas.width / W));
            const judgeY = H * 0.82;
            const col = canvas.getContext('2d').getImageData(x, 0, 1, canvas.height).data;
            const scale = canvas.height / H;
            const rows = [];
            for (let y = 0; y < (judgeY - 30) * scale; y++) {
                const [r, g, b] = col.slice(y * 4, y * 4 + 3);
                if (g > 170 && b > 200 && r < 170) rows.push(y / scale);
            }
            return { rows, lift: t - S.songTime, judgeY };
        },
        t,
        { polling: 'raf' },
    );
    return handle.jsonValue();
}

test('the speed slider sets the next run speed, saved only on release', async () => {
    const page = await openHub();
    await openSettings(page);
    await dragSlider(page, 'speedRange', 2, false);
    assert.equal(await state(page, 'speed'), 2, 'the run state follows while dragging');
    assert.equal(await page.textContent('#speedVal'), '2.00x');
    assert.equal(await stored(page), null, 'nothing stored while the slider is held');
    await page.mouse.up();
    assert.equal((await stored(page)).speed, 2);

    // At speed 2 a note 0.4 s ahead stands twice as far above the line as at speed 1.
    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    await startCursorRun(page, 'easy');
    const t = await page.evaluate(() => {
        const lane0 = window.VELOXA.notes.filter((n) => n.lane === 0).sort((a, b) => a.t - b.t);
        const i = lane0.findIndex(
            (n, i) =>
                !n.isHold &&
                n.t > 2 &&
                (!lane0[i + 1] || lane0[i + 1].t - n.t > 1.8) &&
                (i === 0 || n.t - (lane0[i - 1].end ?? lane0[i - 1].t) > 0.6),
        );
        return lane0[i].t;
    });
    await page.evaluate((s) => window.VELOXAT.skip(s), t - 0.5);
    const m = await noteRowsAhead(page, t);
    const pxPerSec = (speed) => (m.judgeY + 90) / (1.55 / speed);
    const expected = m.judgeY - m.lift * pxPerSec(2);
    const near = m.rows.filter((y) => Math.abs(y - expected) < 30);
    const atSpeed1 = m.rows.filter((y) => Math.abs(y - (m.judgeY - m.lift * pxPerSec(1))) < 15);
    assert.ok(near.length > 0, `note drawn near y=${expected.toFixed(0)}: ${m.rows.join(',')}`);
    assert.equal(atSpeed1.length, 0, 'nothing where speed 1 would draw it');
    assert.deepEqual(page.errors, []);
});

test('result music loops after an autoplay song run and stops on retry and on 返回选曲', async () => {
    const page = await openHub();
    await openSettings(page);
    await page.click('.hpick[data-e="skeai"]');
    await page.click('#autoToggle');
    await page.click('#setBack');
    await page.goto(`${h.base}/app/${PACK}/`);
    await waitForBoot(page);
    await startCursorRun(page, 'normal');
    await page.evaluate(() => window.VELOXAT.skip(window.VELOXA.song.dur + 1.3));
    await page.waitForFunction(() => window.VELOXA.mode === 'result');
    await page.waitForFunction(() => {
        const e = document.getElementById('endSkeai');
        return !e.paused && e.currentTime > 0.2;
    });
    const music = await page.evaluate(() =>
        ['endMilthm', 'endSkeai', 'endPhigros'].map((id) => {
            const e = document.getElementById(id);
            return {
                id,
                paused: e.paused,
                loop: e.loop,
                volume: Math.round(e.volume * 100) / 100,
                src: e.currentSrc.replace(/^.*\/app\//, ''),
            };
        }),
    );
    assert.deepEqual(music[1], {
        id: 'endSkeai',
        paused: false,
        loop: true,
        volume: 0.62,
        src: `${PACK}/end/skeai.mp3`,
    });
    assert.ok(music[0].paused && music[2].paused);
    // Near the end it wraps round to the start instead of stopping.
    await page.evaluate(() => {
        const e = document.getElementById('endSkeai');
        e.currentTime = e.duration - 0.3;
    });
    await page.waitForFunction(() => {
        const e = document.getElementById('endSkeai');
        return !e.paused && e.currentTime < 1;
    });

    // Retrying from the results starts the song again and silences the loop.
    await page.click('#retryBtn');
    assert.equal(await state(page, 'mode'), 'playing');
    assert.deepEqual(await page.$eval('#endSkeai', (e) => ({ paused: e.paused, at: e.currentTime })), {
        paused: true,
        at: 0,
    });
    await page.evaluate(() => window.VELOXAT.skip(window.VELOXA.song.dur + 1.3));
    await page.waitForFunction(() => window.VELOXA.mode === 'result');
    await page.waitForFunction(() => !document.getElementById('endSkeai').paused);

    assert.equal(await page.textContent('#backBtn'), '返回选曲');
    await page.click('#backBtn');
    assert.equal(await state(page, 'mode'), 'select');
    const after = await page.$eval('#endSkeai', (e) => ({ paused: e.paused, at: e.currentTime }));
    assert.deepEqual(after, { paused: true, at: 0 });
    assert.deepEqual(page.errors, []);
});

test('a hit at full volume with air sends gain 1.3775 into the hit bus', async () => {
    const page = await h.browser.newPage({ viewport: { width: 1280, height: 720 } });
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e.message));
    // Records every connection so the hit bus (the gain wired straight to the output) is found.
    await recordLinks(page);
    await page.goto(`${h.base}/app/${HUB}/`);
    await waitForBoot(page);
    await openSettings(page);
    await dragSlider(page, 'hitRange', 'right');
    assert.equal(await page.textContent('#hitVal'), '100%');
    await page.click('.hpick[data-h="air"]');
    const hit = await page.waitForFunction(() => {
        const links = window.__links;
        const isGain = (n) => n instanceof GainNode;
        const bus = links.find(([n, d]) => isGain(n) && d instanceof AudioDestinationNode)?.[0];
        if (!bus) return null;
        const into = links.filter(([n, d]) => d === bus && isGain(n)).map(([n]) => n);
        if (!into.length) return null;
        const g = into[into.length - 1];
        const sends = links.filter(([n, d]) => n === g && d !== bus).map(([, d]) => d.gain.value);
        return { gain: g.gain.value, sends };
    });
    const { gain, sends } = await hit.jsonValue();
    assert.ok(Math.abs(gain - 1.3775) < 1e-6, String(gain));
    assert.deepEqual(
        sends.map((v) => Math.round(v * 1000) / 1000),
        [0.08],
    );
    await page.close();
});

test('the result-music picker plays at once, switches from the start, and stops on 无 and on leaving', async () => {
    const page = await openHub();
    await openSettings(page);
    const players = () =>
        page.evaluate(() =>
            Object.fromEntries(
                ['endMilthm', 'endSkeai', 'endPhigros'].map((id) => {
                    const e = document.getElementById(id);
                    return [id, { paused: e.paused, at: e.currentTime }];
                }),
            ),
        );
    const playing = (id) =>
        page.waitForFunction((id) => {
            const e = document.getElementById(id);
            return !e.paused && e.currentTime > 0.2;
        }, id);
    const silent = { paused: true, at: 0 };

    await page.click('.hpick[data-e="milthm"]');
    await playing('endMilthm');
    // A player left far into its track starts again from its beginning when picked.
    await page.$eval('#endSkeai', (e) => {
        e.currentTime = 20;
    });
    await page.click('.hpick[data-e="skeai"]');
    await playing('endSkeai');
    let now = await players();
    assert.deepEqual(now.endMilthm, silent);
    assert.ok(now.endSkeai.at < 10, `skeai at ${now.endSkeai.at} s`);

    await page.click('.hpick[data-e="none"]');
    now = await players();
    assert.deepEqual(now, { endMilthm: silent, endSkeai: silent, endPhigros: silent });

    await page.click('.hpick[data-e="phigros"]');
    await playing('endPhigros');
    await page.click('#setBack');
    assert.deepEqual((await players()).endPhigros, silent);
    assert.equal((await stored(page)).endSet, 'phigros');
    assert.deepEqual(page.errors, []);
});
