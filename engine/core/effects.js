// Effect entries pushed by the run (rings, particles, pop texts) and their ageing.
import { S } from './state.js';
import { on } from './events.js';
import { fieldX, laneW, judgeY } from '../presentation/layout.js';
import { LANE_COLORS, MISS_COLOR } from '../presentation/draw-helpers.js';

const POP = {
    perfect: { text: 'PERFECT', color: '#8ef0ff' },
    great: { text: 'GREAT', color: '#b6a6ff' },
    good: { text: 'GOOD', color: '#ffd36e' },
    miss: { text: 'MISS', color: '#ff6b6b' },
};
const POP_STEP = 27;
const POPS_KEPT = 3;

const laneCentre = (lane) => fieldX + lane * laneW + laneW / 2;

function pushRing(lane, r, max, color) {
    S.fx.push({ type: 'ring', x: laneCentre(lane), y: judgeY, r, max, life: 1, color });
}

// The word under a GREAT or GOOD pop: which side of the note the press fell (err in seconds).
export function earlyLateOf(grade, err) {
    if (grade !== 'great' && grade !== 'good') return '';
    return err < 0 ? 'EARLY' : err > 0 ? 'LATE' : '';
}

export function spawnHitFx(lane, grade, err = 0) {
    const color = grade === 'miss' ? MISS_COLOR : LANE_COLORS[lane];
    pushRing(lane, laneW * 0.22, laneW * (grade === 'perfect' ? 0.78 : 0.58), color);
    if (grade !== 'miss') {
        const x = laneCentre(lane);
        const n = grade === 'perfect' ? 9 : 6;
        for (let i = 0; i < n; i++) {
            const a = -Math.PI / 2 + (Math.random() - 0.5) * 2.4;
            const s = 140 + Math.random() * 300;
            S.fx.push({
                type: 'p',
                x,
                y: judgeY,
                vx: Math.cos(a) * s,
                vy: Math.sin(a) * s * 0.8,
                life: 1,
                color,
                size: 1.8 + Math.random() * 3,
            });
        }
    }
    for (const p of S.pops) p.y -= POP_STEP;
    while (S.pops.length > POPS_KEPT) S.pops.shift();
    const pop = POP[grade];
    S.pops.push({
        text: pop.text,
        color: pop.color,
        life: 1,
        y: judgeY - Math.max(104, laneW * 0.9),
        sub: earlyLateOf(grade, err),
    });
}

// A completed hold rings in its lane's colour, a broken one smaller and red.
export function pushHoldRing(lane, completed) {
    if (completed) pushRing(lane, laneW * 0.2, laneW * 0.6, LANE_COLORS[lane]);
    else pushRing(lane, laneW * 0.2, laneW * 0.5, MISS_COLOR);
}

export function advanceFx(dt) {
    const fx = S.fx;
    for (let i = fx.length - 1; i >= 0; i--) {
        const e = fx[i];
        if (e.type === 'ring') {
            e.r += (e.max - e.r) * Math.min(1, 12 * dt);
            e.life -= 4.2 * dt;
        } else {
            e.x += e.vx * dt;
            e.y += e.vy * dt;
            e.vy += 980 * dt;
            e.vx *= 0.97;
            e.life -= 1.7 * dt;
        }
        if (e.life <= 0) fx.splice(i, 1);
    }
    const pops = S.pops;
    for (let i = pops.length - 1; i >= 0; i--) {
        pops[i].life -= 1.25 * dt;
        if (pops[i].life <= 0) pops.splice(i, 1);
    }
}

// Every graded head bursts in its lane; every ended hold rings.
export function installEffects() {
    on('judge', (note, grade, err) => spawnHitFx(note.lane, grade, err));
    on('hold-end', (note, completed) => pushHoldRing(note.lane, completed));
}
