// The chart file record: built from the editor for export, read back into editor values.
import { WS, wsBpm, wsChartList, round3, BPM_MIN, BPM_MAX, OFF_MAX, TIME_MAX } from './state.js';
import { clamp } from '../presentation/draw-helpers.js';
import { base64Encode } from '../core/base64.js';

const BAD_NAME_CHARS = /[\\/:*?"<>|]/g;

// Numbers and numeric texts only: turning anything else into a number runs its own code (an
// array 10^5 deep nests its text conversion that deep and overflows the stack).
const numberOf = (v) => (typeof v === 'number' ? v : typeof v === 'string' ? Number(v) : NaN);
const finiteOr = (v, d) => (Number.isFinite(numberOf(v)) ? numberOf(v) : d);
const filled = (v) => typeof v === 'string' && v !== '';

export function wsRecord(embed) {
    const audio = { name: WS.name || '', dur: WS.buf ? round3(WS.dur) : 0 };
    if (embed) {
        audio.mime = WS.mime || 'audio/mpeg';
        audio.data = base64Encode(new Uint8Array(WS.raw));
    }
    return {
        format: 'veloxa.chart',
        version: 1,
        title: WS.songTitle || '自制谱面',
        singer: WS.singer || '',
        charter: WS.charter || '',
        bpm: wsBpm(),
        offset: finiteOr(WS.off, 0),
        audio,
        notes: wsChartList(),
        madeBy: 'VELOXA Workshop',
    };
}

// .json: one space per level, every member and element on its own line; .vxchart: one line.
export const wsChartText = (rec, embed) => (embed ? JSON.stringify(rec) : JSON.stringify(rec, null, 1));

export const wsFileName = (embed) =>
    (WS.file || 'veloxa-chart').replace(BAD_NAME_CHARS, '_') + (embed ? '.vxchart' : '.json');

// Unusable entries are dropped; lanes keep their two lowest bits (4 → 0, −1 → 3). Times stay
// within the hour the timeline can draw, and a hold ends within it too.
export function wsNoteOf(e) {
    if (!Array.isArray(e) || e.length < 2) return null;
    const lane = numberOf(e[1]);
    const t = clamp(finiteOr(e[0], 0), 0, TIME_MAX);
    return {
        t,
        l: Number.isFinite(lane) ? Math.trunc(lane) & 3 : 0,
        h: e.length > 2 ? clamp(finiteOr(e[2], 0), 0, TIME_MAX - t) : 0,
    };
}

// A parsed file, or the hint that says why it is not a chart.
export function wsReadChart(text) {
    let rec;
    try {
        rec = JSON.parse(text);
    } catch {
        return { error: '这个文件不是有效的谱面 JSON' };
    }
    if (!rec || !Array.isArray(rec.notes)) return { error: '谱面格式不对，需要 notes 数组' };
    const bpm = finiteOr(rec.bpm, 0);
    return {
        notes: rec.notes.map(wsNoteOf).filter(Boolean),
        title: filled(rec.title) ? rec.title : null,
        singer: filled(rec.singer) ? rec.singer : null,
        charter: filled(rec.charter) ? rec.charter : null,
        file: filled(rec.file) ? rec.file : null,
        bpm: clamp(bpm || 180, BPM_MIN, BPM_MAX),
        offset: clamp(finiteOr(rec.offset, 0), -OFF_MAX, OFF_MAX),
        audio: rec.audio && typeof rec.audio === 'object' ? rec.audio : {},
    };
}
