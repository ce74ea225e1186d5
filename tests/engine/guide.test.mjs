import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installDom, installStorage } from './fakes.mjs';
import { makeFakeCanvas, opsOf } from './fake-canvas.mjs';

const IDS = [
    'homeScreen',
    'guideScreen',
    'guidePage0',
    'guidePage1',
    'guidePrev',
    'guideNext',
    'guideHome',
    'tutKeys0',
    'tutKeys',
];
const els = installDom(IDS);
installStorage();
const canvas = makeFakeCanvas();
let laidOut = 430;
canvas.getBoundingClientRect = () => ({ width: laidOut });
els.set('guideCanvas', canvas);

const { S } = await import('../../engine/core/state.js');
const { bindUi } = await import('../../engine/core/screens.js');
const { SETTINGS } = await import('../../engine/core/settings.js');
const { rebuildKeymap } = await import('../../engine/core/keys.js');
const { onKeyDown, setEscapeMoves } = await import('../../engine/core/input.js');
const { showHome, startTutorial } = await import('../../engine/core/flow.js');
const guide = await import('../../engine/audio/guide.js');

bindUi();
const hidden = (id) => els.get(id).classList.contains('hidden');
const texts = () => opsOf(canvas.ctx, 'fillText').map((o) => o.args[0]);

test('the picture is sized from its laid-out width', () => {
    const m = guide.guideGeometry(430);
    assert.deepEqual([m.w, m.h, m.k, m.pad, m.fx, m.fw, m.L, m.line], [430, 378, 1, 14, 45, 292, 73, 316]);
    assert.equal(guide.guideGeometry(300).h, 315, 'narrow pictures are taller than wide');
    assert.equal(guide.guideGeometry(320).h, 282);
    assert.equal(guide.guideGeometry(640.4).w, 640);
});

test('drawing: backing store at most twice the CSS size, nothing below 40 px', () => {
    window.devicePixelRatio = 3;
    laidOut = 430;
    guide.drawGuideCanvas();
    assert.deepEqual([canvas.width, canvas.height, canvas.style.height], [860, 756, '378px']);
    assert.ok(texts().includes('CREDITS   ·   EXPERT'));
    const badges = opsOf(canvas.ctx, 'fillText').filter((o) => o.fillStyle === '#9fe4ff');
    assert.deepEqual(
        badges.map((o) => o.args[0]),
        ['1', '2', '3', '4', '5', '6', '7'],
    );

    window.devicePixelRatio = 1;
    laidOut = 39;
    canvas.width = 5;
    guide.drawGuideCanvas();
    assert.equal(canvas.width, 5);
    assert.equal(opsOf(canvas.ctx).length, 0, 'an unlaid canvas stays blank');
});

test('at the design width the texts, badges and leaders sit where the picture puts them', () => {
    window.devicePixelRatio = 1;
    laidOut = 430;
    guide.drawGuideCanvas();
    const ops = opsOf(canvas.ctx);
    const placed = (str) => {
        const o = ops.find((op) => op.op === 'fillText' && op.args[0] === str);
        return [o.args[1], o.args[2], o.font, o.fillStyle, o.textAlign];
    };
    const cases = [
        ['CREDITS   ·   EXPERT', 215, 20, '600 9px Orbitron, sans-serif', 'rgba(160,205,245,0.5)', 'center'],
        ['D', 81.5, 337, '700 11px Rajdhani, sans-serif', 'rgba(66,232,255,0.9)', 'center'],
        ['K', 300.5, 337, '700 11px Rajdhani, sans-serif', 'rgba(255,207,77,0.9)', 'center'],
        ['128', 215, 113, '700 30px Rajdhani, sans-serif', 'rgba(245,251,255,0.94)', 'center'],
        ['C O M B O', 215, 126, '600 8px Orbitron, sans-serif', 'rgba(150,200,255,0.55)', 'center'],
        ['SCORE', 402, 22, '500 8px Orbitron, sans-serif', 'rgba(150,190,235,0.55)', 'right'],
        ['128,260', 402, 44, '700 21px Rajdhani, sans-serif', '#eaf7ff', 'right'],
        ['ACCURACY', 402, 70, '500 8px Orbitron, sans-serif', 'rgba(150,190,235,0.55)', 'right'],
        ['98.20%', 402, 88, '700 16px Rajdhani, sans-serif', '#cfe9ff', 'right'],
        ['TOTAL', 313, 108, '500 7px Orbitron, sans-serif', 'rgba(150,190,235,0.6)', 'left'],
        ['MISS', 313, 164, '500 7px Orbitron, sans-serif', 'rgba(150,190,235,0.6)', 'left'],
        ['118', 396, 123, '700 10px Rajdhani, sans-serif', '#8ef0ff', 'right'],
        ['7', 55, 30.5, '700 10px Rajdhani, sans-serif', '#9fe4ff', 'center'],
    ];
    for (const [str, ...want] of cases) assert.deepEqual(placed(str), want, str);

    // Badge centres (radius 9) in legend order, and each leader's ends with its dot.
    const centres = opsOf(canvas.ctx, 'arc')
        .filter((o) => o.args[2] === 9)
        .map((o) => o.args.slice(0, 2));
    assert.deepEqual(centres, [
        [354, 336],
        [354, 248],
        [27, 165],
        [27, 316],
        [155, 105],
        [45 + 0.74 * 292, 54],
        [55, 30],
    ]);
    const leaders = [];
    ops.forEach((o, i) => {
        if (o.op !== 'stroke' || o.strokeStyle !== 'rgba(120,200,255,0.5)') return;
        const [from, to] = [ops[i - 2], ops[i - 1]].map((p) => p.args);
        const dot = ops.slice(i).find((p) => p.op === 'arc').args;
        assert.equal(from[1], to[1], 'a level leader');
        assert.deepEqual(dot.slice(0, 3), [...to, 2], 'a dot of radius 2 where the leader ends');
        leaders.push([from[0], to[0]]);
    });
    assert.deepEqual(leaders, [
        [345, 337],
        [345, 266],
        [36, 65.5],
        [36, 45],
        [164, 185],
        [45 + 0.74 * 292 + 9, 344],
        [46, 44],
    ]);
});

test('the guide shows the player’s keys in its texts and picture', () => {
    mock.timers.enable({ apis: ['setTimeout'] });
    SETTINGS.keys = ['KeyA', 'KeyS', 'KeyK', 'KeyL'];
    rebuildKeymap(SETTINGS.keys);
    laidOut = 430;
    S.mode = 'home';
    guide.openGuide();
    assert.equal(S.mode, 'guide');
    assert.ok(hidden('homeScreen') && !hidden('guideScreen'));
    assert.equal(els.get('tutKeys0').textContent, 'A S K L');
    const kids = els.get('tutKeys').children;
    assert.deepEqual(
        kids.map((k) => (typeof k === 'string' ? k : `<${k.id}>${k.textContent}`)),
        ['<b>A', ' ', '<b>S', ' ', '<b>K', ' ', '<b>L'],
    );
    mock.timers.tick(20);
    assert.deepEqual(
        texts().filter((t) => /^[A-Z]$/.test(t)),
        ['A', 'S', 'K', 'L'],
    );
    mock.timers.reset();
});

test('pages, buttons and Esc', () => {
    S.mode = 'home';
    guide.openGuide();
    assert.ok(!hidden('guidePage0') && hidden('guidePage1') && hidden('guidePrev'));
    assert.equal(els.get('guideNext').textContent, '下一步');

    const click = (id) => els.get(id).listeners.click.forEach((fn) => fn());
    guide.installGuide({ startTutorial, home: showHome, hub: true });
    setEscapeMoves({ guide: guide.closeGuide });
    click('guideNext');
    assert.equal(guide.guidePage, 1);
    assert.ok(hidden('guidePage0') && !hidden('guidePage1') && !hidden('guidePrev'));
    assert.equal(els.get('guideNext').textContent, '开始练习');
    click('guidePrev');
    assert.equal(guide.guidePage, 0);

    for (const page of [0, 1]) {
        guide.openGuide();
        if (page === 1) click('guideNext');
        assert.equal(guide.guidePage, page);
        let prevented = false;
        onKeyDown({ code: 'Escape', preventDefault: () => (prevented = true) });
        assert.equal(S.mode, 'home', `Esc on page ${page}`);
        assert.ok(prevented);
        assert.ok(!hidden('homeScreen') && hidden('guideScreen'));
    }
});
