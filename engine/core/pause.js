// Pausing a run, the resume countdown and the pause screen's buttons.
import { S } from './state.js';
import { ui, show, hide, goHome } from './screens.js';
import { restartRun } from './run.js';
import { ac, guard } from '../audio/context.js';
import { stopMusic } from '../audio/music.js';
import { wsReenter } from '../workshop/trial.js';

export const RESUME_CD = 3.0;

export function togglePause() {
    if (S.mode === 'playing') {
        S.mode = 'paused';
        // Suspending the context stops the run clock and every sound together.
        if (ac && ac.state === 'running') guard(() => ac.suspend());
        show(ui.pause);
        hide(ui.pauseBtn);
    } else if (S.mode === 'paused' && S.resumeCd > 0) {
        S.resumeCd = 0;
        show(ui.pause);
        hide(ui.pauseBtn);
    } else if (S.mode === 'paused') {
        resumeGame();
    }
}

// The audio stays suspended while the countdown runs over the frozen field.
export function resumeGame() {
    if (S.mode !== 'paused' || S.resumeCd > 0) return;
    S.resumeCd = RESUME_CD;
    hide(ui.pause);
}

export function finishResume() {
    S.resumeCd = 0;
    S.mode = 'playing';
    if (ac && ac.state === 'suspended') guard(() => ac.resume());
    show(ui.pauseBtn);
}

export function quitRun() {
    if (S.wsTrial) {
        stopMusic();
        hide(ui.pause);
        hide(ui.pauseBtn);
        wsReenter();
        return;
    }
    goHome();
}

function onClick(id, fn) {
    const el = document.getElementById(id);
    if (el) el.addEventListener('click', fn);
}

export function installPause() {
    onClick('pauseBtn', () => togglePause());
    onClick('resumeBtn', () => resumeGame());
    onClick('restartBtn', () => restartRun());
    onClick('quitBtn', () => quitRun());
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden' && S.mode === 'playing') togglePause();
    });
}
