// A run: notes from a chart, its start and restart, and the per-frame step.
import {
    S,
    WIN,
    CHORD_WIN,
    CHORD_CAP,
    LEAD_SONG,
    LEAD_SYNTH,
    END_MARGIN,
    DEFAULT_RUN_LEN,
    DEFAULT_BEAT,
    zeroCounts,
    noPress,
} from './state.js';
import { PAGE } from './page.js';
import { ui, hideAll, show, releaseFocus } from './screens.js';
import { judgeHead, completeHold, EPS } from './judge.js';
import { spawnHitFx, advanceFx } from './effects.js';
import { finishResume } from './pause.js';
import { finish } from './results.js';
import { ac, t0, ensureAudio, setT0 } from '../audio/context.js';
import { setEvents, startScheduler } from '../audio/scheduler.js';
import { startMusic } from '../audio/music.js';
import { SONGS } from '../library/catalog.js';
import { startSongRun } from '../library/transition.js';
import { TUT_END, startTutorial, finishTutorial } from '../audio/tutorial.js';
import { computeLayout } from '../presentation/layout.js';
import { wsTrial } from '../workshop/trial.js';

export function chartNotes(list) {
    return (list || []).map((c) => {
        const isHold = c.length > 2;
        const note = {
            t: c[0],
            lane: c[1],
            isHold,
            judged: false,
            holding: false,
            res: null,
            chord: 0,
        };
        if (isHold) note.end = c[0] + c[2];
        return note;
    });
}

export function markChords(notes) {
    const sorted = notes.slice().sort((a, b) => a.t - b.t);
    for (const n of sorted) n.chord = 0;
    let i = 0;
    while (i < sorted.length) {
        const anchor = sorted[i].t;
        let j = i + 1;
        while (j < sorted.length && sorted[j].t - anchor <= CHORD_WIN + EPS) j++;
        const lanes = new Set();
        for (let k = i; k < j; k++) lanes.add(sorted[k].lane);
        if (lanes.size >= 2) {
            const size = Math.min(CHORD_CAP, lanes.size);
            for (let k = i; k < j; k++) sorted[k].chord = size;
        }
        i = j;
    }
}

export const judgedCount = () =>
    S.counts.perfect + S.counts.great + S.counts.good + S.counts.miss;

export function beginRun(notes, events, tut, song) {
    releaseFocus();
    const ctx = ensureAudio();
    setEvents(events || []);
    S.notes = notes;
    markChords(notes);
    S.song = song || null;
    S.runLen = song ? song.dur : DEFAULT_RUN_LEN;
    S.beat = song ? 60 / song.bpm : DEFAULT_BEAT;
    S.beatOff = song ? song.beatOff || 0 : 0;
    S.total = notes.length + notes.filter((n) => n.isHold).length;
    S.weight = 0;
    S.score = 0;
    S.combo = 0;
    S.maxCombo = 0;
    S.newBest = false;
    S.counts = zeroCounts();
    S.fx = [];
    S.pops = [];
    S.press = noPress();
    S.finished = false;
    S.songTime = -99;
    S.resumeCd = 0;
    S.tut = !!tut;
    S.mode = 'playing';
    computeLayout();
    // Without an audio context the clock cannot run: the run then waits in its lead-in.
    setT0((ctx ? ctx.currentTime : 0) + (song ? LEAD_SONG : LEAD_SYNTH));
    hideAll();
    show(ui.pauseBtn);
    if (song) startMusic();
    else startScheduler();
}

export function restartRun() {
    // A workshop trial runs again through its loading screen.
    if (S.wsTrial) {
        wsTrial();
        return;
    }
    if (S.tut) {
        startTutorial();
        return;
    }
    if (S.song) {
        startSongRun(S.song, S.diff);
        return;
    }
    if (!PAGE.hub && SONGS.length) startSongRun(SONGS[0], S.diff);
}

function autoplay(st) {
    for (const n of S.notes) {
        if (n.judged || n.holding || st < n.t) continue;
        judgeHead(n, 'perfect');
        spawnHitFx(n.lane, 'perfect');
    }
}

function tailsAndMisses(st) {
    for (const n of S.notes) {
        if (n.holding) {
            if (st >= n.end) completeHold(n);
        } else if (!n.judged && st > n.t + WIN.good + EPS) {
            judgeHead(n, 'miss');
            spawnHitFx(n.lane, 'miss');
        }
    }
}

export function update(dt) {
    if (S.mode === 'paused' && S.resumeCd > 0) {
        S.resumeCd -= dt;
        if (S.resumeCd <= 0) finishResume();
    }
    if (S.mode === 'playing' && ac) {
        S.songTime = ac.currentTime - t0;
        if (S.auto && !S.finished) autoplay(S.songTime);
        tailsAndMisses(S.songTime);
        if (!S.finished && S.tut && S.songTime > TUT_END) finishTutorial();
        const len = S.runLen || DEFAULT_RUN_LEN;
        if (!S.finished && !S.tut && S.songTime > len + END_MARGIN) finish();
    }
    advanceFx(dt);
}
