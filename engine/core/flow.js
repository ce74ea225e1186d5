// Every move between screens and every kind of run: where the page goes next, and why.
import { S, LEAD_SONG, LEAD_SYNTH, resetRunFields } from './state.js';
import { PAGE, HUB_PATH, navigate } from './page.js';
import { onClick, releaseFocus } from './dom.js';
import { setMode, toast } from './screens.js';
import { registerHooks } from './debug.js';
import { saveBest } from './best.js';
import { resetRun, stepRun, chartNotes } from './run.js';
import { lastPress } from './judge.js';
import { runKind, setRunKind, kindOf } from './run-kinds.js';
import { advanceFx } from './effects.js';
import { finishResume } from './pause.js';
import { showResult, showResultLabel } from './results.js';
import { openSettings, openAbout } from './settings-screen.js';
import { ac, setT0, ensureAudio, closeAudio, fadeOutMaster } from '../audio/context.js';
import { trackClock } from '../audio/clock.js';
import { forgetSong, cacheSong, isCached } from '../audio/song-loader.js';
import { startMusic, stopMusic } from '../audio/music.js';
import { stopPreview } from '../audio/preview.js';
import { setEvents, setInstrument, startScheduler, stopScheduler } from '../audio/scheduler.js';
import { stopEndMusic, startEndMusic } from '../audio/end-music.js';
import { playEvent } from '../audio/synth.js';
import { buildSong } from '../audio/arrangement.js';
import { buildTutorialChart } from '../audio/tutorial.js';
import { SONGS } from '../library/catalog.js';
import { fillSelect, previewCursor } from '../library/select.js';
import { showTransition, clearTransTimers } from '../library/transition.js';
import { computeLayout } from '../presentation/layout.js';
import { WS } from '../workshop/state.js';
import { WS_SONG_ID, wsTrialSong } from '../workshop/trial.js';
import { wsHint } from '../workshop/controls.js';
import { wsEndDrag } from '../workshop/editing.js';
import { wsShow } from '../workshop/screen.js';

const TUTORIAL_FADE = 1.0;

const CHAPTERS = {
    btnCh14: '/app/app_17kncpv7haq',
    btnCh59: '/app/app_17kncqhtjwc',
    btnAdofai: '/app/app_17knkhdw4f8',
};

// The home screen as it is: nothing that runs is stopped.
export function showHome() {
    setMode('home');
}

export function goHome() {
    stopPreview();
    if (!PAGE.hub) {
        navigate(HUB_PATH);
        return;
    }
    stopScheduler();
    clearTransTimers();
    stopMusic();
    stopEndMusic();
    closeAudio();
    forgetSong();
    resetRunFields();
    setRunKind('song');
    setMode('home');
}

export function openSelect() {
    stopEndMusic();
    resetRunFields();
    releaseFocus();
    ensureAudio();
    setMode('select');
    fillSelect();
}

// The five-second loading screen, then the run if the screen is still showing.
export function startTransition(song, diff) {
    stopPreview();
    showTransition(song, diff, () => startSongRun(song, diff));
}

// A run over notes: events are the synthesised song's (song null), or the song's music plays.
export function beginRun(notes, events, kind, song) {
    releaseFocus();
    const ctx = ensureAudio();
    setEvents(events || []);
    resetRun(notes, song);
    setRunKind(kind);
    computeLayout();
    // Without an audio context the clock cannot run: the run then waits in its lead-in.
    setT0((ctx ? ctx.currentTime : 0) + (song ? LEAD_SONG : LEAD_SYNTH));
    setMode('playing');
    if (song) startMusic();
    else startScheduler();
}

export function startSongRun(song, diff) {
    if (!isCached(song)) {
        // Every overlay goes, not only the loading screen: a restart comes from the results.
        setMode('select');
        toast('音频还没准备好，请稍后再试');
        return;
    }
    S.diff = diff;
    const kind = runKind() === 'trial' ? 'trial' : 'song';
    beginRun(chartNotes(song.charts && song.charts[diff]), null, kind, song);
}

export function startTutorial() {
    setInstrument(playEvent);
    beginRun(buildTutorialChart(), buildSong(), 'tutorial');
}

export function wsTrial() {
    if (!WS.buf) {
        wsHint('先导入音乐再试玩');
        return;
    }
    if (!WS.notes.length) {
        wsHint('还没有音符，先摆几个再试玩');
        return;
    }
    wsEndDrag();
    if (!ensureAudio()) {
        wsHint('音频初始化失败');
        return;
    }
    // A paused trial restarted from the pause screen falls silent before the loading screen.
    stopMusic();
    cacheSong(WS_SONG_ID, WS.buf);
    setRunKind('trial');
    startTransition(wsTrialSong(), 'normal');
}

// Back to the editor from a trial's loading screen, pause screen or results.
export function wsReenter() {
    setRunKind('song');
    wsShow();
}

// The select screen as it was, its song previewing again.
function backToSelect() {
    setMode('select');
    previewCursor();
}

function backToWorkshop() {
    stopMusic();
    wsReenter();
}

// What each kind of run does when it restarts, ends, is left from the results or quit.
const MOVES = {
    song: {
        restart: () => {
            if (S.song) startSongRun(S.song, S.diff);
            else if (!PAGE.hub && SONGS.length) startSongRun(SONGS[0], S.diff);
        },
        stop: () => stopMusic(),
        leave: () => (PAGE.hub && !S.song ? goHome() : openSelect()),
        quit: goHome,
        cancel: backToSelect,
    },
    tutorial: {
        restart: startTutorial,
        // The song fades out under the results.
        stop: () => fadeOutMaster(TUTORIAL_FADE),
        leave: () => (PAGE.hub ? goHome() : openSelect()),
        quit: goHome,
        cancel: backToSelect,
    },
    trial: {
        restart: wsTrial,
        stop: () => stopMusic(),
        leave: backToWorkshop,
        quit: backToWorkshop,
        cancel: wsReenter,
    },
};

const moves = () => MOVES[runKind()];

export const restartRun = () => moves().restart();
export const leaveResult = () => moves().leave();
export const quitRun = () => moves().quit();

export function cancelTrans() {
    clearTransTimers();
    moves().cancel();
}

export function finish() {
    if (S.finished) return;
    S.finished = true;
    const kind = kindOf();
    stopScheduler();
    moves().stop();
    const kept = kind.keepsBest && S.song && !S.auto ? saveBest(S.song, S.diff) : null;
    S.newBest = false;
    showResult();
    if (kept && kept.better) announceRecord(kept);
    if (kind.endMusic) startEndMusic();
}

let resultCount = 0;
// Settles once the last record's keeping has been told: finishNow answers after it.
let announced = Promise.resolve();

// "NEW RECORD" only once the record is on disk: a better run that storage refused, or that
// could not be made durable, is no record, and the player is told, not congratulated.
function announceRecord(kept) {
    if (!kept.saved) {
        toast('成绩未能保存');
        return;
    }
    const shown = ++resultCount;
    announced = kept.durable.then((onDisk) => {
        if (shown !== resultCount || S.mode !== 'result') return;
        if (!onDisk) {
            toast('成绩未能写入磁盘，可能会丢失');
            return;
        }
        S.newBest = true;
        showResultLabel();
    });
}

// One frame of the run before it is drawn.
export function update(dt) {
    trackClock(ac);
    let outcome = stepRun(dt);
    if (outcome === 'resumed') {
        finishResume();
        outcome = stepRun(dt);
    }
    if (outcome === 'ended') finish();
    advanceFx(dt);
}

// Pack pages leave the home buttons and chapter cards without handlers.
export function installNavigation() {
    if (!PAGE.hub) return;
    onClick('btnStart', openSelect);
    onClick('btnSettings', openSettings);
    onClick('btnAbout', openAbout);
    for (const [id, path] of Object.entries(CHAPTERS)) onClick(id, () => navigate(path));
}

export function registerFlowHooks() {
    registerHooks({
        goHome,
        finishNow: () => {
            finish();
            return announced;
        },
        lastPress,
        openSelect,
        startSongRun,
        startTutorial,
    });
}
