// The starfield's state; drawn by the background.
import { W, H } from './layout.js';

export const stars = [];

export function seedStars(n) {
    stars.length = 0;
    for (let i = 0; i < n; i++) {
        stars.push({
            x: Math.random() * W,
            y: Math.random() * H,
            r: 0.3 + 1.2 * Math.random(),
            p: Math.random() * Math.PI * 2,
            sp: 0.5 + Math.random(),
        });
    }
}
