// The workshop's info line: note and hold counts, time, BPM and zoom.
import { byId } from '../core/dom.js';
import { WS, wsBpm } from './state.js';

export function wsTimeText(s) {
    const v = Math.round((Number.isFinite(s) ? s : 0) * 100) / 100;
    const min = Math.floor(v / 60);
    const sec = v - min * 60;
    return `${String(min).padStart(2, '0')}:${sec.toFixed(2).padStart(5, '0')}`;
}

export function wsInfo() {
    const box = byId('wsInfo');
    if (!box) return;
    let holds = 0;
    for (const n of WS.notes) if (n.h > 0) holds++;
    box.textContent =
        `音符 ${WS.notes.length} · 长条 ${holds} · ${wsTimeText(WS.t)} / ${wsTimeText(WS.dur)}` +
        ` · BPM ${wsBpm()} · 缩放 ${Math.round(WS.px)}px/s`;
}
