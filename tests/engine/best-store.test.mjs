// The best store against damaged text, records of the wrong shape and storage that refuses to
// write: no record that can still be read is lost, and nothing unsaved is reported as saved.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installStorage } from './fakes.mjs';
import { CUT_STORE, SALVAGED_STORE, WHOLE_STORE, BAD_RECORDS } from '../fixtures/hostile.mjs';

const { S } = await import('../../engine/core/state.js');
const { getBest, saveBest, loadBestAll } = await import('../../engine/core/best.js');
const { withCommas } = await import('../../engine/core/grades.js');

const KEY = 'veloxa.best.v1';
const BACKUP = 'veloxa.best.v1.backup';
const stored = (data) => JSON.parse(data.get(KEY));
// What the rule and local storage said; the durable copy has tests of its own.
const outcome = ({ better, saved }) => ({ better, saved });

function run(score, miss = 0) {
    Object.assign(S, { score, weight: score / 1e6, total: 1, counts: { perfect: 1, great: 0, good: 0, miss } });
}

// Storage that refuses any write taking it past `room` characters of keys and values.
function fullStorage(initial, room) {
    const data = installStorage(initial);
    const size = () => [...data].reduce((n, [k, v]) => n + k.length + v.length, 0);
    const setItem = globalThis.localStorage.setItem;
    globalThis.localStorage.setItem = (k, v) => {
        const grown = size() - (data.has(k) ? k.length + data.get(k).length : 0) + k.length + String(v).length;
        if (grown > room) throw new DOMException('full', 'QuotaExceededError');
        setItem(k, v);
    };
    return data;
}

beforeEach(() => installStorage());

test('a store cut off in its tail keeps every whole record and is copied aside before a write', () => {
    const data = installStorage({ [KEY]: CUT_STORE });
    assert.deepEqual(loadBestAll(), SALVAGED_STORE);
    assert.deepEqual(getBest('alpha', 'hard'), WHOLE_STORE.alpha.hard);
    assert.equal(getBest('gamma', 'hard'), null, 'the cut record');
    assert.equal(data.has(BACKUP), false, 'reading alone writes nothing');
    run(800000);
    assert.deepEqual(outcome(saveBest({ id: 'delta' }, 'easy')), { better: true, saved: true });
    assert.equal(data.get(BACKUP), CUT_STORE, 'the damaged text, unchanged');
    const after = stored(data);
    assert.deepEqual(after.alpha, WHOLE_STORE.alpha);
    assert.deepEqual(after.beta, WHOLE_STORE.beta);
    assert.deepEqual(after.gamma, { easy: WHOLE_STORE.gamma.easy });
    assert.equal(after.delta.easy.score, 800000);
    // Once whole again, later saves leave the backup alone.
    run(900000);
    saveBest({ id: 'delta' }, 'easy');
    assert.equal(data.get(BACKUP), CUT_STORE);

    for (const text of ['{not json', '[1,2]', '"text"', '{"a":{"easy":{"score":5']) {
        const d = installStorage({ [KEY]: text });
        run(500000);
        saveBest({ id: 'delta' }, 'easy');
        assert.equal(d.get(BACKUP), text, text);
        assert.equal(stored(d).delta.easy.score, 500000, text);
    }
});

test('records of the wrong shape count as absent, for the rule as for the panel', () => {
    for (const bad of BAD_RECORDS) {
        const data = installStorage({ [KEY]: JSON.stringify({ alpha: { easy: bad, hard: WHOLE_STORE.alpha.hard } }) });
        const label = JSON.stringify(bad).slice(0, 60);
        assert.equal(getBest('alpha', 'easy'), null, label);
        run(1000);
        assert.deepEqual(outcome(saveBest({ id: 'alpha' }, 'easy')), { better: true, saved: true }, label);
        assert.equal(stored(data).alpha.easy.score, 1000, label);
        assert.deepEqual(stored(data).alpha.hard, WHOLE_STORE.alpha.hard, label);
    }
});

test('a damaged record is copied aside, with its store, before a run takes its place', () => {
    for (const bad of [
        { score: '999999', acc: 100, miss: 0 },
        { score: 999999, acc: 100.0001, miss: 0 },
    ]) {
        const text = JSON.stringify({ alpha: { easy: bad }, beta: WHOLE_STORE.beta });
        const data = installStorage({ [KEY]: text });
        run(0, 1);
        assert.deepEqual(outcome(saveBest({ id: 'alpha' }, 'easy')), { better: true, saved: true });
        assert.equal(data.get(BACKUP), text, JSON.stringify(bad));
        assert.equal(stored(data).alpha.easy.score, 0);
        assert.deepEqual(stored(data).beta, WHOLE_STORE.beta);
    }
    // A run beside a damaged record, not over it, leaves the backup alone.
    const data = installStorage({ [KEY]: JSON.stringify({ alpha: { easy: { score: 'x' } } }) });
    run(5000);
    saveBest({ id: 'alpha' }, 'hard');
    assert.equal(data.has(BACKUP), false);
});

test('a refused write is reported; a store that cannot be copied aside is never overwritten', () => {
    const whole = JSON.stringify(WHOLE_STORE);
    let data = fullStorage({ [KEY]: whole }, 0);
    run(999000);
    assert.deepEqual(outcome(saveBest({ id: 'beta' }, 'normal')), { better: true, saved: false });
    assert.equal(data.get(KEY), whole);
    run(1);
    assert.deepEqual(outcome(saveBest({ id: 'beta' }, 'normal')), { better: false, saved: false });

    // Room for the new record but not for the backup: the damaged text stays where it is.
    data = fullStorage({ [KEY]: CUT_STORE }, CUT_STORE.length + KEY.length + 100);
    run(999000);
    assert.deepEqual(outcome(saveBest({ id: 'beta' }, 'normal')), { better: true, saved: false });
    assert.equal(data.get(KEY), CUT_STORE);
    assert.equal(data.has(BACKUP), false);
});

test('thousands separators, linear in the length of the figure', () => {
    const cases = [
        [0, '0'],
        [999, '999'],
        [1000, '1,000'],
        [123456, '123,456'],
        [1000000, '1,000,000'],
        [1234567, '1,234,567'],
    ];
    for (const [n, want] of cases) assert.equal(withCommas(n), want);
    // A 100,000-digit figure: every group of three from the right, nothing lost.
    const digits = '7'.repeat(99999) + '1';
    const text = withCommas(digits);
    assert.match(text, /^7(,\d{3})+$/);
    assert.equal(text.replaceAll(',', ''), digits);
});
