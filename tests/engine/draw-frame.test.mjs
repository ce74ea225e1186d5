import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useWindow, runState } from './draw-env.mjs';
import { allOps, opsOf } from './fake-canvas.mjs';
import { render } from '../../engine/presentation/frame.js';
import { resize } from '../../engine/presentation/resize.js';
import { drawBackground } from '../../engine/presentation/background.js';
import { stars } from '../../engine/presentation/stars.js';
import { ORB_DEF, orbSprites, sceneSprite, vigSprite, vignetteAt } from '../../engine/presentation/sprites.js';

// Everything drawn by one render, by canvas: the game canvas's ops and those of other canvases.
function renderIn(mode) {
    const game = useWindow(1280, 720);
    runState({ mode });
    const from = allOps.length;
    render();
    const offscreen = allOps.slice(from).filter((o) => o.canvas !== game.canvas);
    return { game: opsOf(game), canvas: game.canvas, offscreen };
}

test('the backdrop is composed at quarter size in the scene layer, its orbs too; a copy only when asked', () => {
    const ctx = useWindow(1280, 720);
    assert.equal(sceneSprite, document.getElementById('scene'));
    assert.deepEqual([sceneSprite.width, sceneSprite.height], [320, 180]);
    const g = sceneSprite.getContext('2d');
    g.ops.length = 0;
    drawBackground(0, 1);
    // The browser stretches the scene layer beneath the game canvas, which starts the frame clear.
    assert.deepEqual(ctx.ops[0], { ...ctx.ops[0], op: 'clearRect', args: [0, 0, 1280, 720] });
    assert.equal(opsOf(ctx, 'drawImage').length, 0);
    assert.equal(opsOf(ctx, 'fillRect').length, stars.length);

    // At t 0 and pulse 1, orb 0 sits at (0.2 W, (0.26 + 0.035) H) with R = 1280 × 0.48 × 1.05.
    const orbs = opsOf(g, 'drawImage').filter((o) => orbSprites.includes(o.args[0]));
    assert.deepEqual(
        orbs.map((o) => o.args[0]),
        orbSprites,
    );
    const R = 1280 * ORB_DEF[0].r * 1.05;
    const [x, y, w] = orbs[0].args.slice(1);
    const s = sceneSprite.width / 1280;
    assert.ok(
        Math.abs(x - (256 - R) * s) < 1e-9 && Math.abs(y - (0.295 * 720 - R) * (sceneSprite.height / 720)) < 1e-9,
    );
    assert.ok(Math.abs(w - 2 * R * s) < 1e-9);
    assert.equal(orbs[0].globalAlpha, 0.27);
    assert.equal(opsOf(g, 'drawImage').at(-1).args[0], vigSprite, 'the vignette last');
    ctx.ops.length = 0;
    drawBackground(0, 1, true);
    assert.deepEqual(
        opsOf(ctx, 'drawImage').map((o) => o.args),
        [[sceneSprite, 0, 0, 1280, 720]],
    );
});

test('stars drawn over the copy are dimmed as the vignette would dim them', () => {
    useWindow(1280, 720);
    // The vignette is clear inside a quarter of the short side and 0.62 at 0.78 of the long one.
    assert.equal(vignetteAt(640, 360), 0);
    assert.equal(vignetteAt(640, 360 + 0.25 * 720 - 1), 0);
    const corner = (Math.hypot(640, 360) - 180) / (0.78 * 1280 - 180);
    assert.ok(Math.abs(vignetteAt(0, 0) - 0.62 * corner) < 1e-3);

    const ctx = useWindow(1280, 720);
    stars.length = 0;
    stars.push({ x: 640, y: 360, r: 1, p: Math.PI / 2, sp: 1 }, { x: 2, y: 2, r: 1, p: Math.PI / 2, sp: 1 });
    drawBackground(0, 0);
    const fills = opsOf(ctx, 'fillRect').map((o) => o.fillStyle);
    assert.deepEqual(fills, [
        'rgba(190,225,255,0.460)',
        `rgba(190,225,255,${(0.46 * (1 - vignetteAt(2, 2))).toFixed(3)})`,
    ]);
    resize();
});

test('a run and the pause draw at full size over the scene layer; menus draw at quarter size, blurred and veiled', () => {
    const hidden = () => sceneSprite.classList.contains('hidden');
    for (const mode of ['playing', 'paused']) {
        const { game, canvas } = renderIn(mode);
        assert.deepEqual([canvas.width, canvas.height], [1280, 720], mode);
        assert.ok(!game.some((o) => o.op === 'drawImage' && o.args[0] === sceneSprite), mode);
        assert.equal(hidden(), false, mode);
        assert.ok(game.every((o) => o.filter === 'none'));
    }
    for (const mode of ['home', 'select', 'settings', 'about', 'guide', 'result']) {
        const { game, canvas, offscreen } = renderIn(mode);
        // The menu's small frame holds the scene itself, blurred whole; the layer beneath is not shown.
        assert.equal(hidden(), true, mode);
        assert.deepEqual([canvas.width, canvas.height], [320, 180], mode);
        assert.deepEqual(game.find((o) => o.op === 'setTransform').args, [0.25, 0, 0, 0.25, 0, 0]);
        assert.ok(
            game.some((o) => o.op === 'drawImage' && o.args[0] === sceneSprite),
            mode,
        );
        // The frame is read back blurred over a plain copy, veiled, and written back whole.
        const last = game.at(-1);
        assert.equal(last.op, 'drawImage');
        assert.deepEqual(last.args.slice(1), [0, 0, 1280, 720]);
        const soft = offscreen.filter((o) => o.canvas === last.args[0]);
        assert.deepEqual(
            soft.map((o) => [o.op, o.op === 'drawImage' && o.args[0] === canvas, o.filter]),
            [
                ['drawImage', true, 'none'],
                ['drawImage', true, `blur(${Math.sqrt(1.75 ** 2 - 1 / 6)}px)`],
                ['fillRect', false, 'none'],
            ],
            mode,
        );
    }
    // Back in a run the canvas has its full size again.
    assert.equal(renderIn('playing').canvas.width, 1280);
});

test('nothing is drawn under the loading screen, and the workshop is drawn once, unveiled', () => {
    const loading = renderIn('trans');
    assert.deepEqual([loading.game, loading.offscreen], [[], []]);

    const first = renderIn('workshop');
    const soft = first.game.at(-1).args[0];
    assert.ok(first.game.length > 1);
    assert.ok(!first.offscreen.some((o) => o.op === 'fillRect' && o.canvas === soft), 'no veil');
    // useWindow fits the canvas again, which clears it: the next frame is drawn afresh.
    const from = allOps.length;
    render();
    render();
    assert.equal(allOps.length, from, 'still frames draw nothing');
    runState({ mode: 'select' });
    render();
    runState({ mode: 'workshop' });
    const back = allOps.length;
    render();
    assert.ok(allOps.length > back, 'drawn again on coming back');
});
