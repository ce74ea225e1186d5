import test from 'node:test';
import assert from 'node:assert/strict';
import { installStorage, brokenStorage } from './fakes.mjs';
import { setQuery, matchesQuery } from '../../engine/library/search.js';
import { loadLastSong, saveLastSong } from '../../engine/library/last-song.js';

const SONG = { title: "Chronomancer's Walk", singer: '青砂合唱团', sortAs: undefined };
const READ = { title: '导师之路', singer: 'Pallid Comet', sortAs: 'daoshi zhi lu' };

test('the search matches title, singer and reading key, whatever the case, width and spacing', () => {
    const cases = [
        ['', SONG, true],
        ['   ', SONG, true],
        ['CHRONO', SONG, true],
        ['ｃｈｒｏｎｏ', SONG, true], // full-width letters from a Chinese input method
        ["mancer's w", SONG, true],
        ['mancersw', SONG, false],
        ['合唱', SONG, true],
        ['导师', READ, true],
        ['daoshizhi', READ, true],
        ['lu zhi', READ, false],
        ['walk', READ, false],
    ];
    for (const [query, song, want] of cases) {
        setQuery(query);
        assert.equal(matchesQuery(song), want, `"${query}" in ${song.title}`);
    }
    setQuery('');
});

test('the last song per page: kept beside other pages, and damaged or unreadable storage reads as none', () => {
    const data = installStorage();
    saveLastSong('pageA', 'nya', 'hard');
    saveLastSong('pageB', 'atu', 'easy');
    assert.deepEqual(loadLastSong('pageA'), { id: 'nya', diff: 'hard' });
    assert.deepEqual(loadLastSong('pageB'), { id: 'atu', diff: 'easy' });
    assert.equal(loadLastSong('pageC'), null);
    for (const text of ['{"pageA":', '[1,2]', 'null', '{"pageA":{"id":5,"diff":"hard"}}', '{"pageA":"nya"}']) {
        data.set('veloxa.lastSong.v1', text);
        assert.equal(loadLastSong('pageA'), null, text);
    }
    // A damaged record is replaced whole by the next save.
    saveLastSong('pageA', 'lumi', 'normal');
    assert.deepEqual(loadLastSong('pageA'), { id: 'lumi', diff: 'normal' });
    brokenStorage();
    assert.equal(loadLastSong('pageA'), null);
    assert.doesNotThrow(() => saveLastSong('pageA', 'nya', 'hard'));
});
