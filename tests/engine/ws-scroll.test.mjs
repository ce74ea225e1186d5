// Workshop time scroll bar: thumb size and place from the visible span, and when it goes inactive.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from './fakes.mjs';

// No timeline canvas laid out: the geometry falls back to 900 × 400.
const els = installDom(['wsScrollTrack', 'wsScrollThumb']);

const { WS, wsClearAll } = await import('../../engine/workshop/state.js');
const { wsScrollSync, wsScrollWin, wsScrollMax } = await import('../../engine/workshop/scrollbar.js');

const track = els.get('wsScrollTrack');
const thumb = els.get('wsScrollThumb');

test('thumb height, top and inactive mark follow the visible span and the position', () => {
    track.clientHeight = 300;
    const win = 400 / 110;
    const cases = [
        // dur, t as a share of max, expected height, top, inactive
        [0, 0, 300, 0, true],
        [60, 0, 34, 266, false], // 18 px by proportion, raised to the minimum
        [60, 1, 34, 0, false],
        [60, 0.5, 34, 133, false],
        [60, 2, 34, 0, false], // beyond max counts as max
        [20, 0, 55, 245, false],
        [3, 0, 300, 0, true], // the whole song fits: nothing to scroll
        [3.7, 0, 295, 5, false],
        [3.65, 0, 299, 1, true], // movable, but a travel of 1 px is too little
    ];
    for (const [dur, share, height, top, off] of cases) {
        wsClearAll();
        WS.dur = dur;
        WS.t = share * Math.max(0, dur - win);
        wsScrollSync();
        const at = `dur ${dur} at ${share} of max`;
        assert.equal(thumb.style.height, height + 'px', at);
        assert.equal(thumb.style.top, top + 'px', at);
        assert.equal(thumb.classList.contains('off'), off, at);
    }
});

test('the visible span has a floor of 0.25 s and the range never goes below 0', () => {
    wsClearAll();
    WS.px = 300;
    assert.equal(wsScrollWin(), 400 / 300);
    WS.px = 2000;
    assert.equal(wsScrollWin(), 0.25);
    WS.dur = 0.1;
    assert.equal(wsScrollMax(), 0);
});

test('a track without height leaves the thumb alone', () => {
    wsClearAll();
    thumb.style.height = 'keep';
    track.clientHeight = 0;
    WS.dur = 60;
    wsScrollSync();
    assert.equal(thumb.style.height, 'keep');
});
