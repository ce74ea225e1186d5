// The chart file record: built from the editor for export, read back into editor values.
import { WS, wsBpm, wsChartList, round3, BPM_MIN, BPM_MAX, OFF_MAX, TIME_MAX } from './state.js';
import { clamp } from '../presentation/draw-helpers.js';
import { NOTES_MAX, tooManyNotes } from './limits.js';
import { nextTask } from '../core/tasks.js';

const BAD_NAME_CHARS = /[\\/:*?"<>|]/g;

// Numbers and numeric texts only: turning anything else into a number runs its own code (an
// array 10^5 deep nests its text conversion that deep and overflows the stack).
const numberOf = (v) => (typeof v === 'number' ? v : typeof v === 'string' ? Number(v) : NaN);
const finiteOr = (v, d) => (Number.isFinite(numberOf(v)) ? numberOf(v) : d);
const filled = (v) => typeof v === 'string' && v !== '';

// With `embed`, `audio.data` is left empty: the music's Base64 is put in its place as the file
// is written (wsChartPieces), never held as one string.
export function wsRecord(embed) {
    const audio = { name: WS.name || '', dur: WS.buf ? round3(WS.dur) : 0 };
    if (embed) {
        audio.mime = WS.mime || 'audio/mpeg';
        audio.data = '';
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

const EMPTY_DATA = '"data":""';

// The file's text as pieces: the record's text with the music's Base64 pieces (texts or
// Blobs) where its empty `data` stands (the last such text: nothing after the audio member can
// hold it).
export function wsChartPieces(rec, embed, musicPieces) {
    const text = wsChartText(rec, embed);
    if (!embed) return [text];
    const at = text.lastIndexOf(EMPTY_DATA) + EMPTY_DATA.length - 1;
    return [text.slice(0, at), ...musicPieces, text.slice(at)];
}

// Characters of an embedding export: the record's text and the Base64 of the music.
export const wsExportSize = (rec, embed) =>
    wsChartText(rec, embed).length + (embed ? Math.ceil(WS.raw.byteLength / 3) * 4 : 0);

const DATA_KEY = Array.from('"data":"', (c) => c.charCodeAt(0));
const QUOTE = 0x22;
const BRACKET = 0x5b;
// Bytes searched a task: a chart file runs to tens of megabytes.
const SCAN = 4 * 1024 * 1024;

// Where the first `"data":"` of the bytes starts, or −1.
async function findDataKey(bytes) {
    for (let from = 0; from < bytes.length; from += SCAN) {
        if (from > 0) await nextTask();
        const to = Math.min(bytes.length, from + SCAN);
        for (let i = bytes.indexOf(QUOTE, from); i >= 0 && i < to; i = bytes.indexOf(QUOTE, i + 1)) {
            if (DATA_KEY.every((b, k) => bytes[i + k] === b)) return i;
        }
    }
    return -1;
}

// A chart file's bytes as the text to parse (`text()`, its length `size`) and the Base64 of its
// embedded music as bytes (`music`), taken out of the text so that no string of tens of
// megabytes is ever built: the text keeps an empty `data` in its place. Our files hold one
// `data`, the music's; should the first one be another member's, the record read from the text
// has a `data` of its own and `music` is not used (wsReadChart).
export async function wsSplitChartFile(bytes) {
    const decoder = new TextDecoder();
    const key = await findDataKey(bytes);
    const from = key + DATA_KEY.length;
    const to = key < 0 ? -1 : bytes.indexOf(QUOTE, from);
    if (to < 0) return { size: bytes.length, text: () => decoder.decode(bytes), music: null };
    return {
        size: bytes.length - (to - from),
        text: () => decoder.decode(bytes.subarray(0, from)) + decoder.decode(bytes.subarray(to)),
        music: bytes.subarray(from, to),
    };
}

// The entries of a file's arrays, counted a slice per task: a chart file too large to read
// still gets its note count (its only arrays are the notes and the list that holds them).
export async function wsCountNotes(bytes) {
    let count = 0;
    for (let from = 0; from < bytes.length; from += SCAN) {
        if (from > 0) await nextTask();
        const to = Math.min(bytes.length, from + SCAN);
        for (let i = bytes.indexOf(BRACKET, from); i >= 0 && i < to; i = bytes.indexOf(BRACKET, i + 1)) count++;
    }
    return Math.max(0, count - 1);
}

// What the browser drops or changes when it saves a download, dropped here first, so the hint
// names the very file saved: control and format characters (bidirectional marks, zero-width
// characters, the byte-order mark), line and paragraph separators and halves of a surrogate
// pair anywhere; dots, blanks and "~" at the start; blanks at the end.
const DROPPED_NAME_CHARS = /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}\p{Cs}]/gu;
const LOOSE_START = /^[\s.~]+/u;
const LOOSE_END = /\s+$/u;
// Characters of a base name: 60 of four bytes and an extension stay within the 255 bytes a
// file name may take.
export const FILE_NAME_MAX = 60;

// The base name as saved, and whether it was cut to FILE_NAME_MAX characters.
export function wsFileBase() {
    const clean = (WS.file || '').replace(DROPPED_NAME_CHARS, '').replace(LOOSE_START, '').replace(LOOSE_END, '');
    const chars = Array.from(clean.replace(BAD_NAME_CHARS, '_'));
    const base = chars.slice(0, FILE_NAME_MAX).join('').replace(LOOSE_END, '');
    return { base: base || 'veloxa-chart', cut: chars.length > FILE_NAME_MAX };
}

export const wsFileName = (embed) => wsFileBase().base + (embed ? '.vxchart' : '.json');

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

// A parsed file, or the hint that says why it is not a chart. `music`, the Base64 bytes taken
// out of the file's text, becomes `audio.data` where the text left it empty.
export function wsReadChart(text, music = null) {
    let rec;
    try {
        rec = JSON.parse(text);
    } catch {
        return { error: '这个文件不是有效的谱面 JSON' };
    }
    if (!rec || !Array.isArray(rec.notes)) return { error: '谱面格式不对，需要 notes 数组' };
    if (rec.notes.length > NOTES_MAX) return { error: tooManyNotes(rec.notes.length) };
    const bpm = finiteOr(rec.bpm, 0);
    const audio = rec.audio && typeof rec.audio === 'object' ? rec.audio : {};
    if (music && audio.data === '') audio.data = music;
    return {
        notes: rec.notes.map(wsNoteOf).filter(Boolean),
        title: filled(rec.title) ? rec.title : null,
        singer: filled(rec.singer) ? rec.singer : null,
        charter: filled(rec.charter) ? rec.charter : null,
        file: filled(rec.file) ? rec.file : null,
        bpm: clamp(bpm || 180, BPM_MIN, BPM_MAX),
        offset: clamp(finiteOr(rec.offset, 0), -OFF_MAX, OFF_MAX),
        audio,
    };
}
