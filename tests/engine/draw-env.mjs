// The engine's real layout over the fake canvas: tests pick a window size and get the game context.
import { installFakeDom, setWindowSize, clearOps } from './fake-canvas.mjs';
import * as layout from '../../engine/presentation/layout.js';
import { installLayout, resize } from '../../engine/presentation/resize.js';
import { S } from '../../engine/core/state.js';

const game = installFakeDom();
installLayout();

export function useWindow(width, height) {
    setWindowSize(width, height);
    S.speed = 1;
    resize();
    clearOps(game.ctx);
    return game.ctx;
}

export function runState(fields) {
    Object.assign(S, {
        mode: 'playing',
        tut: false,
        auto: false,
        song: null,
        songTime: 0,
        notes: [],
        fx: [],
        pops: [],
        press: [false, false, false, false],
        combo: 0,
        score: 0,
        weight: 0,
        total: 0,
        counts: { perfect: 0, great: 0, good: 0, miss: 0 },
        resumeCd: 0,
        ...fields,
    });
    return S;
}

export { layout, S };
