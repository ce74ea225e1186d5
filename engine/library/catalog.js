// The page's song catalogue and the chart blocks it reads at page start.
import { registerHooks } from '../core/debug.js';
import { cmpTitle } from './title-order.js';

export const SONGS = [];

registerHooks({ songs: SONGS });

// A missing, empty, malformed or null block's text is an empty chart object; nothing is reported.
export function readChart(text) {
    if (!text) return {};
    try {
        const v = JSON.parse(text);
        return v && typeof v === 'object' && !Array.isArray(v) ? v : {};
    } catch {
        return {};
    }
}

function songEntry(e, blockText) {
    const song = { id: e.id, title: e.title };
    if (e.sortAs !== undefined) song.sortAs = e.sortAs;
    song.singer = e.singer;
    song.charter = e.charter;
    song.bpm = e.bpm;
    if (e.bpmShow !== undefined) song.bpmShow = e.bpmShow;
    song.dur = e.dur;
    if (Number.isFinite(e.preview)) song.preview = e.preview;
    song.beatOff = e.beatOff || 0;
    song.lv = e.lv;
    song.audio = e.audio;
    song.charts = readChart(blockText(e.block));
    return song;
}

// Where a song's preview starts, in seconds: its chorus or drop, or 40 % in without one.
export const previewPoint = (song) => song.preview ?? 0.4 * song.dur;

export function sortSongs() {
    SONGS.sort(cmpTitle);
}

// blockText gives the text of the chart block with the given id, or nothing for a missing one.
export function initSongs(entries, blockText) {
    for (const e of entries || []) SONGS.push(songEntry(e, blockText));
    sortSongs();
}
