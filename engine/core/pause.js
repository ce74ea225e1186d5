// Pausing a run, the resume countdown and the pause screen's buttons.
import { S } from './state.js';
import { onClick, hide } from './dom.js';
import { ui, setMode } from './screens.js';
import { suspendAudio, resumeAudio } from '../audio/context.js';

export const RESUME_CD = 3.0;

export function togglePause() {
    if (S.mode === 'playing') {
        suspendAudio();
        setMode('paused');
    } else if (S.mode === 'paused' && S.resumeCd > 0) {
        S.resumeCd = 0;
        setMode('paused');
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
    setMode('playing');
    resumeAudio();
}

// restart and quit are the run's own moves, given by the flow.
export function installPause({ restart, quit }) {
    onClick('pauseBtn', togglePause);
    onClick('resumeBtn', resumeGame);
    onClick('restartBtn', restart);
    onClick('quitBtn', quit);
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden' && S.mode === 'playing') togglePause();
    });
}
