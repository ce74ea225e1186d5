// The five-second loading screen between song select and a run.
import { S } from '../core/state.js';
import { ui, hideAll, show, hide, toast } from '../core/screens.js';
import { beginRun, chartNotes } from '../core/run.js';
import { songBuf, songBufKey } from '../audio/song-loader.js';
import { wsReenter } from '../workshop/trial.js';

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

function setText(id, text) {
    const e = document.getElementById(id);
    if (e) e.textContent = text;
}

export function startTransition(song, diff) {
    S.mode = 'trans';
    S.song = song;
    S.diff = diff;
    setText('transTitle', song.title);
    setText('transSinger', song.singer);
    setText('transCharter', song.charter);
    setText('transCount', String(COUNT_FROM));
    hideAll();
    const screen = ui.trans;
    show(screen);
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
        if (S.mode === 'trans') startSongRun(song, diff);
    }, TRANS_MS);
}

export function cancelTrans() {
    clearTransTimers();
    hide(ui.trans);
    if (S.wsTrial) {
        wsReenter();
        return;
    }
    S.mode = 'select';
    show(ui.select);
}

export function startSongRun(song, diff) {
    if (!songBuf || songBufKey !== song.id) {
        // Every overlay goes, not only the loading screen: a restart comes from the results.
        hideAll();
        S.mode = 'select';
        show(ui.select);
        toast('音频还没准备好，请稍后再试');
        return;
    }
    S.diff = diff;
    beginRun(chartNotes(song.charts && song.charts[diff]), null, false, song);
}
