// The durable copies of the stored records: every save goes to both stores, and at page start a
// key lost from local storage, or left older there, comes back from its durable copy.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installStorage } from './fakes.mjs';
import { installIndexedDb } from './fake-indexeddb.mjs';

const { storeText, keptText, restoreDurable } = await import('../../engine/core/durable-store.js');
const { mergeBest } = await import('../../engine/core/best.js');

const BEST = 'veloxa.best.v1';
const SETTINGS = 'veloxa.settings.v1';
const SORT = 'veloxa.sort';
const STAMPS = 'veloxa.durable.v1';
const rec = (score, acc = 90) => ({ score, acc, grade: 'D', fc: false, miss: 1 });
const best = (store) => JSON.stringify(store);

beforeEach(() => installStorage());

test('which text a key keeps at page start', () => {
    const join = (local, durable) => `${local}+${durable}`;
    const cases = [
        // local, local stamp, durable entry, merge, kept
        ['a', 5, undefined, undefined, 'a'],
        [null, undefined, undefined, undefined, null],
        [null, undefined, { text: 'd', stamp: 1 }, undefined, 'd'],
        ['a', 5, { text: 'd', stamp: 9 }, undefined, 'd'],
        ['a', undefined, { text: 'd', stamp: 9 }, undefined, 'd'],
        ['a', 9, { text: 'd', stamp: 5 }, undefined, 'a'],
        ['a', 9, { text: 'd', stamp: 9 }, undefined, 'a'],
        ['a', 9, { text: 'd' }, undefined, 'a'],
        ['a', 9, { text: 42, stamp: 99 }, undefined, 'a'],
        ['a', 9, { text: 'd', stamp: 1 }, join, 'a+d'],
    ];
    for (const [local, stamp, durable, merge, kept] of cases) {
        assert.equal(keptText(local, stamp, durable, merge), kept, JSON.stringify([local, stamp, durable]));
    }
});

test('a save goes to both stores, strictly durable, stamped younger each time', async () => {
    const db = installIndexedDb();
    const first = storeText(SORT, 'level');
    const second = storeText(SETTINGS, '{"speed":1.5}');
    assert.equal(first.local, true);
    assert.equal(await first.durable, true);
    assert.equal(await second.durable, true);
    assert.equal(localStorage.getItem(SORT), 'level');
    const stamps = JSON.parse(localStorage.getItem(STAMPS));
    assert.ok(stamps[SETTINGS] > stamps[SORT]);
    assert.deepEqual(db.records().get(SORT), { text: 'level', stamp: stamps[SORT] });
    assert.deepEqual(db.durabilities, ['strict', 'strict']);

    installIndexedDb({ fail: true });
    assert.equal(await storeText(SORT, 'title').durable, false, 'an aborted write is not on disk');
    delete globalThis.indexedDB;
    assert.equal(await storeText(SORT, 'title').durable, false, 'nor is one with no store at all');
    assert.equal(localStorage.getItem(SORT), 'title');
});

test('page start: lost and older keys come back, better durable records join the local ones', async () => {
    const durableBest = { song1: { easy: rec(500), hard: rec(100) }, song2: { normal: rec(7) } };
    const localBest = { song1: { easy: rec(400), hard: rec(900) }, song3: { easy: rec(1) } };
    const db = installIndexedDb({
        records: {
            [SETTINGS]: { text: '{"speed":1.75}', stamp: 20 },
            [SORT]: { text: 'level', stamp: 20 },
            [BEST]: { text: best(durableBest), stamp: 1 },
        },
    });
    // Settings lost, the sort mode left older, the best store older in one record, newer in another.
    installStorage({ [SORT]: 'title', [STAMPS]: JSON.stringify({ [SORT]: 10 }), [BEST]: best(localBest) });
    const changed = await restoreDurable([SETTINGS, BEST, SORT], { [BEST]: mergeBest });
    assert.equal(changed, true);
    assert.equal(localStorage.getItem(SETTINGS), '{"speed":1.75}');
    assert.equal(localStorage.getItem(SORT), 'level');
    assert.equal(localStorage.getItem('veloxa.best.v1.backup'), null, 'a worse record is no damage');
    assert.deepEqual(JSON.parse(localStorage.getItem(BEST)), {
        song1: { easy: rec(500), hard: rec(900) },
        song3: { easy: rec(1) },
        song2: { normal: rec(7) },
    });
    await db.settle();
    assert.equal(db.records().get(BEST).text, localStorage.getItem(BEST), 'the joined store is kept durably too');

    // Everything agrees now: a second start changes nothing and would not reload.
    assert.equal(await restoreDurable([SETTINGS, BEST, SORT], { [BEST]: mergeBest }), false);
});

test('page start: a younger local key is kept and copied to a durable store that lacks or lags it', async () => {
    const db = installIndexedDb({ records: { [SORT]: { text: 'title', stamp: 3 } } });
    installStorage({ [SORT]: 'level', [STAMPS]: JSON.stringify({ [SORT]: 8 }), [SETTINGS]: '{"auto":true}' });
    assert.equal(await restoreDurable([SETTINGS, SORT, BEST]), false);
    await db.settle();
    assert.equal(localStorage.getItem(SORT), 'level');
    assert.equal(db.records().get(SORT).text, 'level');
    assert.equal(db.records().get(SETTINGS).text, '{"auto":true}');
    assert.equal(db.records().has(BEST), false, 'nothing to copy');

    // No durable store, or a local storage that cannot be read: nothing changes, nothing throws.
    delete globalThis.indexedDB;
    assert.equal(await restoreDurable([SORT]), false);
    installIndexedDb({ records: { [SORT]: { text: 'title', stamp: 99 } } });
    globalThis.localStorage.getItem = () => {
        throw new Error('denied');
    };
    assert.equal(await restoreDurable([SORT]), false);
});

test('joining best stores: damaged records lose to sound ones, a damaged local text is kept aside', () => {
    const local = best({ a: { easy: { score: '999999', acc: 100, miss: 0 } } });
    assert.equal(JSON.parse(mergeBest(local, best({ a: { easy: rec(3) } }))).a.easy.score, 3);
    assert.equal(localStorage.getItem('veloxa.best.v1.backup'), local, 'the damaged record kept aside');
    localStorage.removeItem('veloxa.best.v1.backup');
    assert.equal(mergeBest(local, best({ a: { easy: { score: -1 } } })), local, 'damaged on both sides');
    assert.equal(mergeBest(local, '{not json'), local);
    const polluting =
        '{"__proto__":{"easy":' + JSON.stringify(rec(5)) + '},"b":{"constructor":' + JSON.stringify(rec(5)) + '}}';
    assert.equal(mergeBest(local, polluting), local);
    assert.equal({}.easy, undefined);

    const cut = '{"a":{"easy":' + JSON.stringify(rec(50)) + '},"b":{"ha';
    const merged = JSON.parse(mergeBest(cut, best({ c: { hard: rec(9) } })));
    assert.deepEqual(merged, { a: { easy: rec(50) }, c: { hard: rec(9) } });
    assert.equal(localStorage.getItem('veloxa.best.v1.backup'), cut);
    assert.equal(mergeBest(null, best({ c: { hard: rec(9) } })), best({ c: { hard: rec(9) } }));
});
