// Per-lane colour texts at the alphas the run drawing uses, built once so frames build no strings.
import { LANE_COLORS, rgba } from './draw-helpers.js';

let tints = null;

function tintsOf(c) {
    return {
        c,
        haloHeld: rgba(c, 0.15),
        halo: rgba(c, 0.07),
        body0: rgba(c, 0.16),
        bodyMidHeld: rgba(c, 0.5),
        bodyMid: rgba(c, 0.34),
        bodyEndHeld: rgba(c, 0.68),
        bodyEnd: rgba(c, 0.44),
        outlineHeld: rgba(c, 0.85),
        outline: rgba(c, 0.45),
        cap: rgba(c, 0.95),
        clear: rgba(c, 0),
        chordInner: rgba(c, 0.75),
        keyFillHeld: rgba(c, 0.85),
        keyEdgeHeld: rgba(c, 0.9),
        keyFill: rgba(c, 0.1),
        keyEdge: rgba(c, 0.28),
    };
}

export function laneTints() {
    return (tints ??= LANE_COLORS.map(tintsOf));
}
