// The five-second loading screen between song select and a run.
import { S } from '../core/state.js';
import { setText } from '../core/dom.js';
import { ui, setMode } from '../core/screens.js';

const TRANS_MS = 5000;
const COUNT_FROM = 5;

let endTimer = null;
let countTimer = null;

export function clearTransTimers() {
    clearTimeout(endTimer);
    clearInterval(countTimer);
    endTimer = null;
    countTimer = null;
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
