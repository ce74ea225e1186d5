// Menus that grow with the window: above the 1280 × 720 they were laid out for, every menu card
// is zoomed by one factor taken from the viewport, so a large window is not a small card in the middle.
const BASE_W = 1280;
const BASE_H = 720;

export const menuScale = (w, h) => Math.max(1, Math.min(w / BASE_W, h / BASE_H));

function applyMenuScale() {
    const s = menuScale(window.innerWidth, window.innerHeight);
    document.documentElement.style.setProperty('--menu-scale', String(s));
}

export function installMenuScale() {
    applyMenuScale();
    window.addEventListener('resize', applyMenuScale);
}
