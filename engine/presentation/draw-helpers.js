// Colours and small drawing helpers shared by every drawing module; each is handed its context.

export const LANE_COLORS = ['#42e8ff', '#9d7bff', '#ff5fc8', '#ffcf4d'];
export const MISS_COLOR = '#ff6b6b';

export const clamp = (v, a, b) => (v < a ? a : v > b ? b : v);

export function hexRGB(h) {
    const n = parseInt(h.slice(1, 7), 16);
    return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

export function rgba(h, a) {
    const [r, g, b] = hexRGB(h);
    return `rgba(${r},${g},${b},${a})`;
}

export function lighten(h, k) {
    const [r, g, b] = hexRGB(h).map((c) => Math.round(c + (255 - c) * k));
    return `rgb(${r},${g},${b})`;
}

export function darken(h, k) {
    const [r, g, b] = hexRGB(h).map((c) => Math.round(c * (1 - k)));
    return `rgb(${r},${g},${b})`;
}

// Rounded rectangle path: the native path operation when there is one.
export function rr(g, x, y, w, h, r) {
    const rad = Math.min(r, w / 2, h / 2);
    if (typeof g.roundRect === 'function') {
        g.beginPath();
        g.roundRect(x, y, w, h, rad);
        g.closePath();
        return;
    }
    rr2(g, x, y, w, h, rad);
}

export function rr2(g, x, y, w, h, r) {
    const rad = Math.min(r, w / 2, h / 2);
    g.beginPath();
    g.moveTo(x + rad, y);
    g.arcTo(x + w, y, x + w, y + h, rad);
    g.arcTo(x + w, y + h, x, y + h, rad);
    g.arcTo(x, y + h, x, y, rad);
    g.arcTo(x, y, x + w, y, rad);
    g.closePath();
}

export function newCanvas(w, h) {
    const c = document.createElement('canvas');
    c.width = Math.max(1, Math.round(w));
    c.height = Math.max(1, Math.round(h));
    return c;
}
