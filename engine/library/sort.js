// Song list order, by title or by the selected difficulty's level, and the select cursor.
import { SONGS, sortSongs } from './catalog.js';
import { cmpTitle } from './title-order.js';
import { matchesQuery } from './search.js';
import { storeText } from '../core/durable-store.js';

// The select cursor: lives as long as the page, never stored.
export const sel = { idx: 0, diff: 'normal' };

export const SORT_KEY = 'veloxa.sort';
export const SORT_MODES = [
    { id: 'title', label: '歌名' },
    { id: 'level', label: '难度' },
];

export let sortMode = 'title';
// The list shown on the select screen; rebuilt in place so holders keep one list object.
export const VIEW = [];

export function loadSortMode() {
    try {
        const v = localStorage.getItem(SORT_KEY);
        if (SORT_MODES.some((m) => m.id === v)) sortMode = v;
    } catch {
        // Unreadable storage leaves the title order.
    }
}

export function refreshView() {
    const cur = VIEW[sel.idx];
    const curId = cur ? cur.id : null;
    const d = sel.diff;
    const list = SONGS.filter((s) => s.lv && s.lv[d] && matchesQuery(s));
    if (sortMode === 'level') list.sort((a, b) => a.lv[d] - b.lv[d] || cmpTitle(a, b));
    else list.sort(cmpTitle);
    VIEW.length = 0;
    VIEW.push(...list);
    const found = curId === null ? -1 : VIEW.findIndex((s) => s.id === curId);
    if (found >= 0) sel.idx = found;
    sel.idx = Math.max(0, Math.min(sel.idx, VIEW.length - 1));
    return VIEW;
}

// Returns false when the mode is already the current one.
export function changeSortMode(id) {
    if (id === sortMode || !SORT_MODES.some((m) => m.id === id)) return false;
    sortMode = id;
    // Refused by storage, the mode lives only as long as the page.
    storeText(SORT_KEY, id);
    if (id === 'title') sortSongs();
    refreshView();
    return true;
}
