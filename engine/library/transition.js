// The five-second loading screen between song select and a run.
import { S } from '../core/state.js';
import { setText } from '../core/dom.js';
import { ui, setMode } from '../core/screens.js';
import { preloadSong } from '../audio/song-loader.js';

const TRANS_MS = 5000;
const COUNT_FROM = 5;

let endTimer = null;
let countTimer = null;
// The run's start of the screen showing, until it has started or the screen is gone.
let pending = null;

export function clearTransTimers() {
    clearTimeout(endTimer);
    clearInterval(countTimer);
    endTimer = null;
    countTimer = null;
    pending = null;
}

// The player asked not to wait: the run starts as soon as its song is decoded.
export function startNow() {
    const done = pending;
    if (!done || S.mode !== 'trans') return;
    preloadSong(S.song, (err) => {
        if (err || pending !== done || S.mode !== 'trans') return;
        clearTransTimers();
        done();
    });
}

// done runs when the screen has shown its five seconds and is still the current one.
export function showTransition(song, diff, done) {
    S.song = song;
    S.diff = diff;
    setText('transTitle', song.title);
    setText('transSinger', song.singer);
    setText('transCharter', song.charter);
    setText('transCount', String(COUNT_FROM));
    setMode('trans');
    const screen = ui.trans;
    // Removing and re-adding "on" restarts the bar's fill from empty.
    screen.classList.remove('on');
    void screen.offsetWidth;
    screen.classList.add('on');
    clearTransTimers();
    pending = done;
    let count = COUNT_FROM;
    countTimer = setInterval(() => {
        count -= 1;
        if (count > 0) setText('transCount', String(count));
    }, 1000);
    endTimer = setTimeout(() => {
        clearTransTimers();
        if (S.mode === 'trans') done();
    }, TRANS_MS);
}
