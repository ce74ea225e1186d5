// A new window size or quality level: canvas, layout, sprites, text caches and stars follow.
import { Q, STAR_COUNT } from './quality.js';
import { fitCanvas, bindCanvas } from './layout.js';
import { buildStaticSprites, buildFieldSprite, buildNoteSprites, buildLaneGlowSprites } from './sprites.js';
import { clearTextCache } from './glow-text.js';
import { clearPanelCache } from './hud.js';
import { seedStars } from './stars.js';

function buildRenderSprites() {
    buildStaticSprites();
    buildFieldSprite();
    buildNoteSprites();
    buildLaneGlowSprites();
    clearPanelCache();
    clearTextCache();
}

export function resize() {
    fitCanvas();
    buildRenderSprites();
    // The guide redraws its illustration 30 ms after a resize; its call joins here with it.
    seedStars(STAR_COUNT[Q.level]);
}

// Takes the page's canvas and follows the window's size.
export function installLayout() {
    bindCanvas();
    window.addEventListener('resize', resize);
    window.addEventListener('orientationchange', () => setTimeout(resize, 120));
}
