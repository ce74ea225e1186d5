import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage, brokenStorage, installAudio } from './fakes.mjs';
import { installIndexedDb } from './fake-indexeddb.mjs';

const RESULT_IDS = [
    'grade',
    'gradeFc',
    'gradeLabel',
    'rSong',
    'rScore',
    'rAcc',
    'rCombo',
    'rDiff',
    'rPerfect',
    'rGreat',
    'rGood',
    'rMiss',
    'retryBtn',
    'backBtn',
    'resultScreen',
    'pauseBtn',
    'toast',
];
const els = installDom(RESULT_IDS);
installAudio();

const { S, zeroCounts } = await import('../../engine/core/state.js');
const { bindUi } = await import('../../engine/core/screens.js');
const { resultTexts } = await import('../../engine/core/results.js');
const { withCommas } = await import('../../engine/core/grades.js');
const { finish } = await import('../../engine/core/flow.js');
const { getBest, saveBest, loadBestAll } = await import('../../engine/core/best.js');

bindUi();
const SONG = { id: 'song1', title: '星の歌', dur: 60 };
const outcome = ({ better, saved }) => ({ better, saved });

// A finished-looking run: counts and weight set directly, as the judge leaves them.
function runWith({ perfect = 0, great = 0, good = 0, miss = 0, maxCombo = 0 }) {
    S.counts = { perfect, great, good, miss };
    S.total = perfect + great + good + miss;
    S.weight = perfect + great * 0.75 + good * 0.5;
    S.score = Math.round((1e6 * S.weight) / Math.max(1, S.total));
    S.maxCombo = maxCombo;
    S.song = SONG;
    S.diff = 'hard';
    S.auto = false;
    S.tut = false;
    S.wsTrial = false;
    S.finished = false;
    S.mode = 'playing';
}

beforeEach(() => installStorage());

test('the better-than rule: higher score, or equal score and higher rounded accuracy', () => {
    runWith({ perfect: 3, great: 1 });
    assert.equal(saveBest(SONG, 'hard').better, true, 'first clear');
    const first = getBest('song1', 'hard');
    assert.deepEqual(first, { score: 937500, acc: 93.75, grade: 'S', fc: true, miss: 0 });
    assert.equal(saveBest(SONG, 'hard').better, false, 'equal score and accuracy');
    runWith({ perfect: 3, miss: 1 });
    assert.equal(saveBest(SONG, 'hard').better, false, 'lower score');
    assert.equal(getBest('song1', 'hard').score, 937500);
    assert.equal(getBest('song1', 'easy'), null);
    runWith({ perfect: 4 });
    assert.equal(saveBest(SONG, 'hard').better, true);
    assert.equal(getBest('song1', 'hard').grade, 'PP');
    // Equal score, better accuracy: only possible when the stored accuracy is lower.
    localStorage.setItem(
        'veloxa.best.v1',
        JSON.stringify({ song1: { hard: { score: 1000000, acc: 99.5, grade: 'PP', fc: true, miss: 0 } } }),
    );
    assert.equal(saveBest(SONG, 'hard').better, true);
});

test('accuracy keeps two decimals with halves rounded up, in the store and on the screen', () => {
    // 5.75 of 40 units is exactly 14.375 %.
    runWith({ perfect: 5, great: 1, miss: 34 });
    assert.equal(resultTexts().acc, '14.38%');
    saveBest(SONG, 'hard');
    assert.equal(getBest('song1', 'hard').acc, 14.38);
    localStorage.setItem(
        'veloxa.best.v1',
        JSON.stringify({ song1: { hard: { score: S.score, acc: 14.37, grade: 'D', fc: false, miss: 34 } } }),
    );
    assert.equal(saveBest(SONG, 'hard').better, true, 'the same score with the half rounded up is better');
});

test('unreadable, malformed or null storage reads empty; a failed write still counts', () => {
    for (const text of ['{not json', 'null', '42', '[1,2]']) {
        installStorage({ 'veloxa.best.v1': text });
        assert.deepEqual(loadBestAll(), {}, text);
    }
    installStorage({ 'veloxa.best.v1': JSON.stringify({ song1: 'junk' }) });
    assert.equal(getBest('song1', 'hard'), null);
    runWith({ perfect: 1 });
    assert.deepEqual(
        outcome(saveBest(SONG, 'hard')),
        { better: true, saved: true },
        'a malformed song entry is replaced',
    );
    brokenStorage();
    assert.equal(getBest('song1', 'hard'), null);
    assert.deepEqual(outcome(saveBest(SONG, 'hard')), { better: true, saved: false });
});

test('NEW RECORD waits for the durable copy; one that fails is named instead', async () => {
    let db = installIndexedDb({ hold: true });
    runWith({ perfect: 10, maxCombo: 10 });
    finish();
    await db.settle();
    assert.equal(els.get('gradeLabel').textContent, 'RESULT', 'not yet on disk');
    assert.equal(S.newBest, false);
    db.release();
    await db.settle();
    assert.equal(els.get('gradeLabel').textContent, 'NEW RECORD');
    assert.deepEqual(db.durabilities, ['strict']);
    assert.equal(db.records().get('veloxa.best.v1').text, localStorage.getItem('veloxa.best.v1'));

    // A write that completes after the player has moved on changes nothing shown.
    db = installIndexedDb({ hold: true });
    installStorage();
    runWith({ perfect: 10, maxCombo: 10 });
    finish();
    S.mode = 'select';
    db.release();
    await db.settle();
    assert.equal(S.newBest, false);

    db = installIndexedDb({ fail: true });
    installStorage();
    els.get('toast').textContent = '';
    runWith({ perfect: 10, maxCombo: 10 });
    finish();
    await db.settle();
    assert.equal(els.get('gradeLabel').textContent, 'RESULT');
    assert.equal(els.get('toast').textContent, '成绩未能写入磁盘，可能会丢失');
});

test('a better run that storage refuses to keep: no NEW RECORD, and a toast says so', () => {
    brokenStorage();
    runWith({ perfect: 10, maxCombo: 10 });
    finish();
    assert.equal(S.newBest, false);
    assert.equal(els.get('gradeLabel').textContent, 'RESULT');
    assert.equal(els.get('toast').textContent, '成绩未能保存');
    assert.equal(els.get('toast').classList.contains('show'), true);
});

test('finish saves only a real run and fills the results screen', async () => {
    const db = installIndexedDb();
    runWith({ perfect: 8, great: 1, good: 1, miss: 0, maxCombo: 10 });
    finish();
    assert.equal(S.mode, 'result');
    await db.settle();
    assert.equal(S.newBest, true);
    assert.equal(els.get('grade').textContent, 'S');
    assert.equal(els.get('grade').style.color, '#8ef0ff');
    assert.equal(els.get('gradeLabel').textContent, 'NEW RECORD');
    assert.equal(els.get('gradeFc').classList.contains('hidden'), false);
    assert.equal(els.get('rSong').textContent, '星の歌  ·  HARD');
    assert.equal(els.get('rScore').textContent, '925,000');
    assert.equal(els.get('rAcc').textContent, '92.50%');
    assert.equal(els.get('rCombo').textContent, '10');
    assert.equal(els.get('rDiff').textContent, '困难');
    const cells = ['rPerfect', 'rGreat', 'rGood', 'rMiss'].map((id) => els.get(id).textContent);
    assert.deepEqual(cells, ['8', '1', '1', '0']);
    assert.equal(els.get('resultScreen').classList.contains('hidden'), false);

    finish();
    assert.equal(getBest('song1', 'hard').score, 925000, 'a second finish does nothing');

    runWith({ perfect: 10, maxCombo: 10 });
    S.auto = true;
    finish();
    assert.equal(S.newBest, false);
    assert.equal(getBest('song1', 'hard').score, 925000, 'autoplay never saves');
    assert.equal(els.get('gradeLabel').textContent, 'AUTOPLAY PREVIEW');
});

test('result labels by kind of run', () => {
    const cases = [
        [{ tut: true, auto: true }, 'TUTORIAL CLEAR', '', '教学', '再练一次', '返回主页'],
        [{ auto: true }, 'AUTOPLAY PREVIEW', '星の歌  ·  HARD', '困难', '再来一次', '返回选曲'],
        [{ wsTrial: true }, 'WORKSHOP PLAY', '星の歌', '自制', '再来一次', '返回工坊'],
        [{ newBest: true }, 'NEW RECORD', '星の歌  ·  HARD', '困难', '再来一次', '返回选曲'],
        [{ song: null }, 'RESULT', '', '困难', '再来一次', '返回选曲'],
    ];
    for (const [over, label, song, diff, retry, back] of cases) {
        runWith({ perfect: 1 });
        Object.assign(S, { newBest: false }, over);
        if (over.tut) S.song = null;
        const r = resultTexts();
        assert.deepEqual([r.label, r.song, r.diff, r.retry, r.back], [label, song, diff, retry, back], label);
    }
    S.wsTrial = false;
});

test('a chart without notes scores 0, 0.00 %, grade D and FC', () => {
    runWith({});
    S.counts = zeroCounts();
    const r = resultTexts();
    assert.deepEqual([r.score, r.acc, r.grade, r.fc], ['0', '0.00%', 'D', true]);
    assert.equal(withCommas(1000000), '1,000,000');
    assert.equal(withCommas(999), '999');
});
