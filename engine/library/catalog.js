// The page's song catalogue and the chart blocks it reads at page start.
import { byId } from '../core/dom.js';
import { cmpTitle } from './title-order.js';

export const SONGS = [];

// A missing, empty, malformed or null block is an empty chart object; nothing is reported.
export function readChart(blockId) {
    const el = byId(blockId);
    const text = el ? el.textContent : '';
    if (!text) return {};
    try {
        const v = JSON.parse(text);
        return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
    } catch {
        return {};
    }
}

function songEntry(e) {
    const song = { id: e.id, title: e.title };
    if (e.sortAs !== undefined) song.sortAs = e.sortAs;
    song.singer = e.singer;
    song.charter = e.charter;
    song.bpm = e.bpm;
    if (e.bpmShow !== undefined) song.bpmShow = e.bpmShow;
    song.dur = e.dur;
    song.beatOff = e.beatOff || 0;
    song.lv = e.lv;
    song.audio = e.audio;
    song.charts = readChart(e.block);
    return song;
}

export function sortSongs() {
    SONGS.sort(cmpTitle);
}

export function initSongs(entries) {
    for (const e of entries || []) SONGS.push(songEntry(e));
    sortSongs();
}
