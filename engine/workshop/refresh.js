// After an edit: the timeline, its scroll bar and the info line show the editor record.
import { clamp } from '../presentation/draw-helpers.js';
import { WS } from './state.js';
import { wsDraw } from './draw.js';
import { wsScrollSync } from './scrollbar.js';
import { wsInfo } from './info.js';

export function wsRedraw() {
    wsDraw();
    wsScrollSync();
}

// Every edit ends here.
export function wsChanged() {
    wsRedraw();
    wsInfo();
}

export function wsSetTime(t) {
    WS.t = clamp(t, 0, WS.dur);
    wsChanged();
}
