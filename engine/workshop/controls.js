// The workshop's field boxes, the music status and the hint line.
import { byId as el, inputById } from '../core/dom.js';
import { clamp } from '../presentation/draw-helpers.js';
import { WS, wsBpm, readNumber, OFF_MAX } from './state.js';
import { wsChanged } from './refresh.js';

const HINT_MS = 2200;
const TEXT_FIELDS = { wsFile: 'file', wsSong: 'songTitle', wsSinger: 'singer', wsCharter: 'charter' };
// Strips over the timeline; only one shows at a time.
const STRIPS = ['wsConfirm', 'wsLeave'];

let hintTimer = null;

export function wsHint(text) {
    const box = el('wsHint');
    if (!box) return;
    box.textContent = text;
    box.classList.add('on');
    clearTimeout(hintTimer);
    hintTimer = setTimeout(() => box.classList.remove('on'), HINT_MS);
}

export const wsMusicText = () => (WS.buf ? `${WS.name} · ${WS.dur.toFixed(1)}s` : '未导入音乐');

export function wsShowStrip(id) {
    for (const s of STRIPS) el(s)?.classList.toggle('hidden', s !== id);
}

const isOpen = (id) => {
    const box = el(id);
    return !!box && !box.classList.contains('hidden');
};

// Esc's first step: the open dialog (the music note, or a strip) closes; false when none is open.
export function wsCloseDialog() {
    if (isOpen('wsEmbedModal')) {
        el('wsEmbedModal')?.classList.add('hidden');
        return true;
    }
    if (!STRIPS.some(isOpen)) return false;
    wsShowStrip(null);
    return true;
}

function setValue(id, v) {
    const box = inputById(id);
    if (box) box.value = String(v);
}

export function wsSyncControls() {
    for (const [id, key] of Object.entries(TEXT_FIELDS)) setValue(id, WS[key]);
    setValue('wsBpm', wsBpm());
    setValue('wsOff', WS.off);
    setValue('wsSnap', Number(WS.snap) || 8);
    const name = el('wsAudioName');
    if (name) name.textContent = wsMusicText();
    wsShowStrip(null);
}

function onInput(id, fn) {
    const box = inputById(id);
    if (box) box.addEventListener('input', () => fn(box.value));
}

export function installControls() {
    for (const [id, key] of Object.entries(TEXT_FIELDS)) {
        onInput(id, (v) => {
            WS[key] = v;
        });
    }
    // Out-of-range text stays in the box; the grid keeps the last accepted BPM.
    onInput('wsBpm', (v) => {
        const b = readNumber(v);
        if (!Number.isFinite(b) || b < 30 || b > 400) return;
        WS.bpm = b;
        wsChanged();
    });
    onInput('wsOff', (v) => {
        const o = readNumber(v);
        if (!Number.isFinite(o)) return;
        // The box keeps what was typed; the grid keeps to the hour it can draw.
        WS.off = clamp(o, -OFF_MAX, OFF_MAX);
        wsChanged();
    });
    onInput('wsSnap', (v) => {
        WS.snap = Number(v) || 8;
        wsChanged();
    });
}
