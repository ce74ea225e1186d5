// The workshop in the browser: music through the real picker, editing with the mouse and wheel,
// the scroll bar, chart files through real downloads and pickers, trial play and its ways back.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { HUB, pngPixels, screenshot, startHarness, state, waitForBoot } from './harness.mjs';
import { monoWav } from './wav.mjs';

const DIR = mkdtempSync(join(tmpdir(), 'veloxa-ws-'));
const TONE_SEC = 30;

// A 220 Hz tone whose loudness swells and falls once a second.
function writeTone(name, seconds) {
    const buf = monoWav(
        seconds,
        8000,
        (t) => 20000 * (0.5 - 0.5 * Math.cos(2 * Math.PI * t)) * Math.sin(2 * Math.PI * 220 * t),
    );
    const path = join(DIR, name);
    writeFileSync(path, buf);
    return path;
}

const TONE = writeTone('tone.wav', TONE_SEC);

let h;
before(async () => {
    h = await startHarness();
});
after(() => h?.close());

const ws = (page, field) => page.evaluate((f) => window.VELOXAW[f], field);
const text = (page, sel) => page.locator(sel).textContent();
const isShown = (page, sel) => page.locator(sel).isVisible();

async function openWorkshop() {
    const page = await h.open(`/app/${HUB}/`);
    await waitForBoot(page);
    await page.click('#btnWorkshop');
    assert.equal(await state(page, 'mode'), 'workshop');
    return page;
}

async function choose(page, button, file) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(button)]);
    await chooser.setFiles(file);
}

async function loadTone(page) {
    await choose(page, '#wsAudioBtn', TONE);
    await page.waitForFunction(() => window.VELOXAW.dur > 0);
}

// Page coordinates of a lane's centre at a song time, from the timeline's own geometry.
async function spot(page, lane, time) {
    const box = await page.locator('#wsCanvas').boundingBox();
    const { t, px } = await page.evaluate(() => ({ t: window.VELOXAW.t, px: window.VELOXAW.px }));
    const laneW = (box.width - 70 - 10 - 30) / 4;
    const judgeY = box.height - 76;
    return { x: box.x + 70 + (lane + 0.5) * laneW, y: box.y + judgeY - (time - t) * px };
}

async function clickAt(page, lane, time) {
    const p = await spot(page, lane, time);
    await page.mouse.click(p.x, p.y);
}

async function drawHold(page, lane, from, to) {
    const a = await spot(page, lane, from);
    const b = await spot(page, lane, to);
    await page.mouse.move(a.x, a.y);
    await page.mouse.down();
    await page.mouse.move(b.x, b.y - 40, { steps: 4 }); // beyond the canvas top is still ours
    await page.mouse.move(b.x, b.y, { steps: 4 });
    await page.mouse.up();
}

const notesOf = (page) => page.evaluate(() => window.VELOXAW.notes.map((n) => [n.t, n.l, n.h]));

async function download(page, click) {
    const [d] = await Promise.all([page.waitForEvent('download'), click()]);
    const path = join(DIR, d.suggestedFilename());
    await d.saveAs(path);
    return { name: d.suggestedFilename(), path, body: readFileSync(path, 'utf8') };
}

describe('editing', () => {
    test('music through the picker, taps and a hold by mouse, undo, clear with confirmation', async () => {
        const page = await openWorkshop();
        await loadTone(page);
        assert.equal(await text(page, '#wsAudioName'), `tone.wav · ${TONE_SEC.toFixed(1)}s`);
        assert.equal(await text(page, '#wsHint'), '音乐已导入，可以开始摆音符了');
        assert.equal(await page.locator('#wsHint').getAttribute('class'), 'ws-hint on');

        // 180 BPM, 1/8: a step is 1/6 s; 1.03 snaps to 1.0.
        await clickAt(page, 0, 1.03);
        await clickAt(page, 3, 1.5);
        await drawHold(page, 2, 2, 3);
        assert.deepEqual(await notesOf(page), [
            [1, 0, 0],
            [1.5, 3, 0],
            [2, 2, 1],
        ]);
        assert.equal(await ws(page, 'sel'), 2);
        assert.match(await text(page, '#wsInfo'), /^音符 3 · 长条 1 · 00:00.00 \/ 00:30.00 · BPM 180 · 缩放 110px\/s$/);

        await page.click('#wsUndo');
        assert.deepEqual(
            await notesOf(page),
            [
                [1, 0, 0],
                [1.5, 3, 0],
            ],
            'the press with its hold is one step',
        );
        await clickAt(page, 3, 1.45);
        assert.deepEqual(await notesOf(page), [[1, 0, 0]], 'a press near a note deletes it');

        await page.click('#wsReset');
        assert.equal(await isShown(page, '#wsConfirm'), true);
        await page.click('#wsConfirmNo');
        assert.equal(await isShown(page, '#wsConfirm'), false);
        assert.equal((await notesOf(page)).length, 1);
        await page.click('#wsReset');
        await page.click('#wsConfirmYes');
        assert.deepEqual(await notesOf(page), []);
        assert.equal(await text(page, '#wsHint'), '已清空');
        await page.click('#wsReset');
        assert.equal(await text(page, '#wsHint'), '已经是空的了');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('Ctrl+wheel zooms within 40–300, the wheel and the scroll bar move through the song', async () => {
        const page = await openWorkshop();
        const mid = await spot(page, 1, 1);
        await page.mouse.move(mid.x, mid.y);
        await page.mouse.wheel(0, 100);
        assert.equal(await ws(page, 't'), 0, 'without music the timeline stays at 0');
        await page.keyboard.press('End');
        assert.equal(await ws(page, 't'), 0);

        await loadTone(page);
        await page.mouse.move(mid.x, mid.y);
        await page.keyboard.down('Control');
        await page.mouse.wheel(0, -100);
        assert.match(await text(page, '#wsInfo'), /缩放 119px\/s$/);
        for (let i = 0; i < 30; i++) await page.mouse.wheel(0, -100);
        assert.equal(await ws(page, 'px'), 300);
        for (let i = 0; i < 40; i++) await page.mouse.wheel(0, 100);
        assert.equal(await ws(page, 'px'), 40);
        await page.keyboard.up('Control');
        assert.match(await text(page, '#wsInfo'), /缩放 40px\/s$/);

        await page.mouse.wheel(0, -840);
        await page.waitForFunction(() => Math.abs(window.VELOXAW.t - 2) < 1e-9);
        await page.mouse.wheel(0, 4200);
        await page.waitForFunction(() => window.VELOXAW.t === 0);

        // The thumb sits at the bottom at the start; dragged to the top it reaches the end view.
        const track = await page.locator('#wsScrollTrack').boundingBox();
        const thumb = await page.locator('#wsScrollThumb').boundingBox();
        assert.ok(thumb.y + thumb.height > track.y + track.height - 3, 'thumb at the bottom');
        await page.mouse.move(thumb.x + thumb.width / 2, thumb.y + 10);
        await page.mouse.down();
        await page.mouse.move(thumb.x + thumb.width / 2, track.y - 50, { steps: 5 });
        await page.mouse.up();
        const [t, max, h] = await page.evaluate(() => [
            window.VELOXAW.t,
            window.VELOXAW.dur,
            document.getElementById('wsCanvas').clientHeight,
        ]);
        assert.ok(Math.abs(t - (max - h / 40)) < 1e-6, `dragged to the top: t ${t}`);
        assert.equal(await page.locator('#wsScrollThumb').getAttribute('class'), 'ws-thumb');
        await page.mouse.click(track.x + track.width / 2, track.y + track.height - 2);
        assert.equal(await ws(page, 't'), 0, 'a press at the bottom of the track jumps to the start');
        assert.deepEqual(await notesOf(page), [], 'presses on the bar never reach the timeline');

        await page.setViewportSize({ width: 1000, height: 640 });
        await page.waitForFunction(() => {
            const c = document.getElementById('wsCanvas');
            return c.width === Math.round(c.clientWidth * Math.min(2, devicePixelRatio)) && c.clientWidth < 1000;
        });
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('the keyboard acts from inside the text boxes; BPM typed key by key keeps the last valid value', async () => {
        const page = await h.open(`/app/${HUB}/`);
        await waitForBoot(page);
        await page.evaluate(() => localStorage.setItem('veloxa.ws.draft.v1', '{"notes":[[1,1]]}'));
        await page.click('#btnWorkshop');
        assert.equal(
            await page.evaluate(() => localStorage.getItem('veloxa.ws.draft.v1')),
            null,
            'opening removes the draft entry',
        );
        assert.deepEqual(await notesOf(page), []);
        await clickAt(page, 1, 0.5);
        await page.click('#wsSong');
        await page.keyboard.press('Backspace');
        assert.deepEqual(await notesOf(page), [], 'Backspace removed the selected note, not a letter');
        assert.equal(await page.inputValue('#wsSong'), '自制谱面');
        await page.keyboard.press('Backspace');
        assert.equal(await page.inputValue('#wsSong'), '自制谱', 'with nothing selected the box edits');
        await page.keyboard.press('Space');
        assert.equal(await page.inputValue('#wsSong'), '自制谱', 'a space never enters the box');
        assert.equal(await text(page, '#wsHint'), '先导入音乐再试玩');
        await page.fill('#wsBpm', '');
        await page.locator('#wsBpm').pressSequentially('500');
        assert.equal(await ws(page, 'bpm'), 50, 'the last value within 30–400');
        assert.equal(await page.inputValue('#wsBpm'), '500');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('leaving with unexported changes asks first; after an export it leaves at once', async () => {
        const page = await openWorkshop();
        await page.click('#wsBack');
        assert.equal(await state(page, 'mode'), 'home', 'an empty chart leaves at once');
        await page.click('#btnWorkshop');
        await clickAt(page, 0, 1);
        // With the clear strip open, Escape first closes the strip, as any dialog; the next one
        // means leave, and the unexported note makes it ask.
        await page.click('#wsReset');
        await page.keyboard.press('Escape');
        assert.equal(await isShown(page, '#wsConfirm'), false);
        assert.equal(await isShown(page, '#wsLeave'), false);
        await page.keyboard.press('Escape');
        assert.equal(await state(page, 'mode'), 'workshop');
        assert.equal(await isShown(page, '#wsLeave'), true);
        await page.click('#wsLeaveNo');
        assert.equal(await isShown(page, '#wsLeave'), false);
        assert.equal((await notesOf(page)).length, 1);

        await download(page, () => page.click('#wsExport'));
        await page.keyboard.press('Escape');
        assert.equal(await state(page, 'mode'), 'home');
        await page.click('#btnWorkshop');
        assert.deepEqual(await notesOf(page), [], 'opening starts from an empty chart');
        await clickAt(page, 2, 1);
        await page.click('#wsBack');
        await page.click('#wsLeaveYes');
        assert.equal(await state(page, 'mode'), 'home');
        assert.equal(await isShown(page, '#homeScreen'), true);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
});

describe('chart files', () => {
    let jsonFile;
    let vxFile;

    test('export refuses without notes or music to embed, then writes both forms', async () => {
        const page = await openWorkshop();
        // Filling a box sends Delete, which removes a selected note: the fields come first.
        await page.fill('#wsSong', '晨光<b>测试</b>');
        await page.fill('#wsBpm', '120');
        await page.fill('#wsOff', '0.25');
        await page.fill('#wsFile', '');
        await page.click('#wsExport');
        assert.equal(await text(page, '#wsHint'), '还没有音符，先摆几个再导出');
        await clickAt(page, 0, 1);
        await page.check('#wsEmbed');
        await page.click('#wsExport');
        assert.equal(await text(page, '#wsHint'), '还没导入音乐，没东西可内嵌');
        await page.uncheck('#wsEmbed');
        await page.click('#wsEmbedInfo');
        assert.equal(await text(page, '#wsEmbedModal .ws-modal-title'), '内嵌音乐说明');
        await page.click('#wsEmbedModal .ws-modal-card p');
        assert.equal(await isShown(page, '#wsEmbedModal'), true, 'a click inside the box keeps it');
        await page.click('#wsEmbedClose');
        assert.equal(await isShown(page, '#wsEmbedModal'), false);
        await page.click('#wsEmbedInfo');
        await page.mouse.click(
            (await page.locator('#wsEmbedModal').boundingBox()).x + 5,
            (await page.locator('#wsEmbedModal').boundingBox()).y + 5,
        );
        assert.equal(await isShown(page, '#wsEmbedModal'), false, 'a click on the dimmed area closes it');

        await loadTone(page);
        await drawHold(page, 3, 2, 2.5);
        jsonFile = await download(page, () => page.click('#wsExport'));
        assert.equal(jsonFile.name, 'veloxa-chart.json');
        assert.equal(await text(page, '#wsHint'), '已导出：veloxa-chart.json');
        assert.ok(
            jsonFile.body.includes('\n "notes": [\n  [\n   1,\n   0\n  ],\n  [\n   2,\n   3,\n   0.5\n  ]\n ],'),
            jsonFile.body,
        );
        const rec = JSON.parse(jsonFile.body);
        assert.deepEqual(rec.audio, { name: 'tone.wav', dur: TONE_SEC });

        await page.check('#wsEmbed');
        await page.fill('#wsFile', 'my:chart');
        vxFile = await download(page, () => page.click('#wsExport'));
        assert.equal(vxFile.name, 'my_chart.vxchart');
        assert.equal(await text(page, '#wsHint'), '已导出：my_chart.vxchart（含音乐）');
        assert.ok(!vxFile.body.includes('\n'));
        const vx = JSON.parse(vxFile.body);
        assert.deepEqual(Object.keys(vx.audio), ['name', 'dur', 'mime', 'data']);
        assert.equal(
            Buffer.from(vx.audio.data, 'base64').equals(readFileSync(TONE)),
            true,
            'the music bytes unchanged',
        );
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('a .json re-imported into a fresh workshop restores the chart and asks for the music', async () => {
        assert.ok(jsonFile, 'made by the export test');
        const page = await openWorkshop();
        await choose(page, '#wsImportBtn', jsonFile.path);
        await page.waitForFunction(() => window.VELOXAW.notes.length === 2);
        assert.deepEqual(await notesOf(page), [
            [1, 0, 0],
            [2, 3, 0.5],
        ]);
        assert.equal(await page.inputValue('#wsSong'), '晨光<b>测试</b>');
        assert.equal(await page.inputValue('#wsBpm'), '120');
        assert.equal(await page.inputValue('#wsOff'), '0.25');
        assert.equal(await text(page, '#wsHint'), '谱面已导入 · 请再导入音乐：tone.wav');
        assert.match(await page.locator('#wsAudioBtn').getAttribute('class'), /\bws-need\b/);
        assert.equal(await text(page, '#wsAudioName'), '未导入音乐');
        await page.context().close();
    });

    test('a .vxchart re-imported into a fresh workshop restores the music and plays at once', async () => {
        assert.ok(vxFile, 'made by the export test');
        const page = await openWorkshop();
        await choose(page, '#wsImportBtn', vxFile.path);
        await page.waitForFunction(() => window.VELOXAW.dur > 0);
        assert.equal(await text(page, '#wsHint'), '谱面与音乐已一起导入（2 音符）');
        assert.equal(await text(page, '#wsAudioName'), `tone.wav · ${TONE_SEC.toFixed(1)}s`);
        assert.equal(await page.inputValue('#wsFile'), 'veloxa-chart', 'the file name is never written');
        await page.keyboard.press('Space');
        assert.equal(await state(page, 'mode'), 'trans');
        assert.equal(await text(page, '#transTitle'), '晨光<b>测试</b>', 'an imported title stays text');
        await page.keyboard.press('Escape');
        assert.equal(await state(page, 'mode'), 'workshop');
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });
});

describe('trial play', () => {
    async function readyWorkshop() {
        const page = await openWorkshop();
        // Filling a box sends Delete, which removes a selected note: the fields come first.
        await page.fill('#wsSinger', '');
        await page.fill('#wsCharter', '');
        await loadTone(page);
        await clickAt(page, 0, 1);
        await drawHold(page, 1, 1.5, 2.5);
        await clickAt(page, 2, 3);
        return page;
    }

    const untouched = (page) =>
        page.evaluate(() => {
            const w = window.VELOXAW;
            return JSON.stringify([w.notes, w.t, w.px, w.undo.length, w.bpm, w.songTitle, w.dur]);
        });

    test('loading screen with the editor texts, and every way back leaves the editor untouched', async () => {
        const page = await readyWorkshop();
        await page.mouse.wheel(0, -210);
        const before = await untouched(page);

        await page.keyboard.press('Space');
        assert.equal(await state(page, 'mode'), 'trans');
        assert.equal(await state(page, 'wsTrial'), true);
        assert.deepEqual(
            [await text(page, '#transTitle'), await text(page, '#transSinger'), await text(page, '#transCharter')],
            ['自制谱面', '未知', '未知'],
        );
        await page.keyboard.press('Escape');
        assert.equal(await state(page, 'mode'), 'workshop');
        assert.equal(await isShown(page, '#wsLeave'), false, 'the same Escape does not also ask to leave');
        assert.equal(await state(page, 'wsTrial'), false);
        assert.equal(await isShown(page, '#wsScreen'), true);

        await page.click('#wsTrial');
        await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
        assert.equal(await page.evaluate(() => window.VELOXA.song.id), '__ws');
        await page.keyboard.press('Escape');
        await page.click('#quitBtn');
        assert.equal(await state(page, 'mode'), 'workshop');
        assert.equal(await isShown(page, '#pauseBtn'), false);
        assert.equal(await untouched(page), before);

        // Restart from the pause screen: through the loading screen, then the same chart from its start.
        await page.click('#wsTrial');
        await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
        await page.keyboard.press('Escape');
        await page.click('#restartBtn');
        assert.equal(await state(page, 'mode'), 'trans');
        await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
        assert.equal(await page.evaluate(() => window.VELOXA.notes.length), 3);
        assert.equal(await page.evaluate(() => window.VELOXA.notes.some((n) => n.judged)), false, 'from its start');

        await page.evaluate(() => window.VELOXAT.finishNow());
        assert.equal(await state(page, 'mode'), 'result');
        assert.deepEqual(
            [
                await text(page, '#gradeLabel'),
                await text(page, '#rDiff'),
                await text(page, '#rSong'),
                await text(page, '#retryBtn'),
                await text(page, '#backBtn'),
            ],
            ['WORKSHOP PLAY', '自制', '自制谱面', '再来一次', '返回工坊'],
        );
        await page.click('#retryBtn');
        assert.equal(await state(page, 'mode'), 'trans');
        await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
        await page.evaluate(() => window.VELOXAT.finishNow());
        await page.click('#backBtn');
        assert.equal(await state(page, 'mode'), 'workshop');
        assert.equal(await untouched(page), before);
        assert.deepEqual(page.errors, []);
        await page.context().close();
    });

    test('trial refusals, and a perfect autoplay trial stores no best record', async () => {
        const page = await openWorkshop();
        await page.click('#wsTrial');
        assert.equal(await text(page, '#wsHint'), '先导入音乐再试玩');
        await loadTone(page);
        await page.click('#wsTrial');
        assert.equal(await text(page, '#wsHint'), '还没有音符，先摆几个再试玩');
        assert.equal(await state(page, 'mode'), 'workshop');

        await clickAt(page, 0, 1);
        await drawHold(page, 3, 2, 3);
        await page.evaluate(() => {
            window.VELOXA.auto = true;
        });
        await page.keyboard.press('Space');
        await page.waitForFunction(() => window.VELOXA.mode === 'playing', null, { timeout: 8000 });
        await page.evaluate((end) => window.VELOXAT.skip(end), TONE_SEC + 1.3);
        await page.waitForFunction(() => window.VELOXA.mode === 'result');
        assert.equal(await state(page, 'score'), 1000000);
        assert.equal(await text(page, '#gradeLabel'), 'AUTOPLAY PREVIEW');
        assert.equal(await page.evaluate(() => localStorage.getItem('veloxa.best.v1')), null);
        assert.equal(await page.evaluate(() => window.VELOXAT.getBest('__ws', 'normal')), null);
        await page.click('#backBtn');
        assert.equal(await state(page, 'mode'), 'workshop');
        await page.context().close();
    });
});

describe('timeline picture', () => {
    test('waveform, grid, taps, a hold and the selection, read from a screenshot', async () => {
        const page = await openWorkshop();
        await loadTone(page);
        await clickAt(page, 0, 1);
        await drawHold(page, 1, 1.5, 2.5);
        await clickAt(page, 2, 0.5); // placed last: selected
        const shot = await screenshot(page, 'workshop-timeline');
        const box = await page.locator('#wsCanvas').boundingBox();
        const laneW = (box.width - 110) / 4;
        const judgeY = box.height - 76;
        const y = (s) => box.y + judgeY - s * 110;
        const cx = (lane) => box.x + 70 + lane * laneW + laneW / 2;
        const points = {
            background: [box.x + 20, box.y + judgeY + 40],
            waveLoud: [box.x + 34, y(1.5)],
            waveEdgeQuiet: [box.x + 34 + 20, y(1)],
            waveEdgeLoud: [box.x + 34 + 20, y(1.5)],
            tap: [cx(0), y(1) - 4],
            holdBody: [cx(1), y(2)],
            holdCap: [cx(1), y(1.5) - 4],
            selection: [box.x + 70 + 2 * laneW + 4, y(0.5) - 12, 3, 15],
            barLine: [cx(3), y(0) + 0.5 - (110 * 4) / 3],
            judgeLine: [cx(3), box.y + judgeY - 1, 1, 3],
        };
        // A point, or the brightest pixel of a small box (a dashed line has gaps).
        const boxes = await pngPixels(page, readFileSync(shot), Object.values(points));
        const brightest = (pixels) =>
            pixels.reduce((best, p) => (Math.min(...p) > Math.min(...best) ? p : best), [0, 0, 0]);
        const px = Object.fromEntries(
            Object.keys(points).map((k, i) => [k, boxes[i].length === 1 ? boxes[i][0] : brightest(boxes[i])]),
        );
        const near = (a, b, tol) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
        assert.ok(near(px.background, [7, 13, 24], 4), `canvas background ${px.background}`);
        assert.ok(px.waveLoud[2] > 60 && px.waveLoud[2] > px.waveLoud[0] + 30, `waveform centre ${px.waveLoud}`);
        assert.ok(
            px.waveEdgeLoud[2] > px.waveEdgeQuiet[2] + 20,
            `wider where louder ${px.waveEdgeLoud} vs ${px.waveEdgeQuiet}`,
        );
        assert.ok(px.tap[1] > 180 && px.tap[2] > 180 && px.tap[0] < 140, `cyan tap ${px.tap}`);
        assert.ok(
            px.holdBody[0] > 60 && px.holdBody[2] > 110 && px.holdBody[1] < px.holdBody[2],
            `violet hold body ${px.holdBody}`,
        );
        assert.ok(px.holdCap[0] > 120 && px.holdCap[2] > 200, `violet hold cap ${px.holdCap}`);
        assert.ok(Math.min(...px.selection) > 150, `white dashed selection ${px.selection}`);
        assert.ok(
            px.judgeLine.every((v) => v > 200),
            `judgement line ${px.judgeLine}`,
        );
        assert.ok(px.barLine[2] > 30, `bar line ${px.barLine}`);
        await page.context().close();
    });
});

describe('workshop look', () => {
    test('at 1280 × 720 and below 760 px: sizes, the scroll bar on the stage edge, strips and footer', async () => {
        const wide = {
            title: '18px',
            sub: 'block',
            song: '118px',
            file: '140px',
            bpm: '62px',
            music: '150px',
            foot: 'row',
            footSize: '11px',
            strip: 'nowrap',
            cardPad: '16px 20px 12px',
        };
        const narrow = {
            title: '15px',
            sub: 'none',
            song: '96px',
            file: '112px',
            bpm: '62px',
            music: '120px',
            foot: 'column',
            footSize: '10px',
            strip: 'normal',
            cardPad: '12px 12px 10px',
        };
        for (const [width, height, want] of [
            [1280, 720, wide],
            [700, 560, narrow],
        ]) {
            const page = await h.open(`/app/${HUB}/`, { width, height });
            await waitForBoot(page);
            await page.click('#btnWorkshop');
            await clickAt(page, 1, 1);
            await page.click('#wsBack'); // unexported note: the leave strip shows
            await screenshot(page, `workshop-${width}`);
            const got = await page.evaluate(() => {
                const cs = (s) => getComputedStyle(document.querySelector(s));
                const r = (s) => document.querySelector(s).getBoundingClientRect();
                const stage = r('.ws-stage');
                const bar = r('#wsScroll');
                const track = r('#wsScrollTrack');
                const thumb = r('#wsScrollThumb');
                return {
                    look: {
                        title: cs('.ws-title').fontSize,
                        sub: cs('.ws-sub').display,
                        song: cs('#wsSong').width,
                        file: cs('#wsFile').width,
                        bpm: cs('#wsBpm').width,
                        music: cs('#wsAudioName').maxWidth,
                        foot: cs('.ws-foot').flexDirection,
                        footSize: cs('.ws-foot').fontSize,
                        strip: cs('#wsLeave').whiteSpace,
                        cardPad: cs('.ws-card').padding,
                    },
                    bar: [
                        bar.width,
                        stage.right - 1 - bar.right,
                        bar.top - stage.top - 1,
                        stage.bottom - 1 - bar.bottom,
                        track.width,
                        track.left - thumb.left,
                        track.height - thumb.height,
                    ],
                    fits: document.documentElement.scrollHeight <= innerHeight && r('.ws-foot').bottom <= innerHeight,
                    strip: [r('#wsLeave').width <= stage.width, r('#wsLeave').left >= stage.left],
                };
            });
            assert.deepEqual(got.look, want, `${width} px`);
            // Without music the thumb fills the track's inner height.
            assert.deepEqual(
                got.bar,
                [26, 3, 8, 8, 12, 3, 2],
                `${width} px: scroll bar 26 px wide, 3 px from the right, 8 px from top and bottom`,
            );
            assert.equal(got.fits, true, `${width} px: the whole workshop fits the window`);
            assert.deepEqual(got.strip, [true, true], `${width} px: the strip stays on the stage`);
            await page.context().close();
        }
    });
});
