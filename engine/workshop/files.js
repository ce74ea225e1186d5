// Chart files: export as a download, import from the chart picker, the prompt for music,
// the music picker and the embedding explanation box.
import { byId as el, inputById, onClick } from '../core/dom.js';
import { base64DecodeSliced, base64EncodePieces } from '../core/base64.js';
import { WS, wsSort, wsMarkSaved } from './state.js';
import { wsUndoRebase } from './undo.js';
import { wsHint, wsSyncControls } from './controls.js';
import { wsChanged } from './refresh.js';
import { wsDecode, wsSetMusic, wsLoadAudio } from './audio.js';
import {
    wsRecord,
    wsChartPieces,
    wsExportSize,
    wsFileName,
    wsFileBase,
    wsReadChart,
    wsSplitChartFile,
    wsCountNotes,
    FILE_NAME_MAX,
} from './chart-file.js';
import {
    CHART_MAX_BYTES,
    CHART_TEXT_MAX,
    NOTES_MAX,
    chartTooLarge,
    chartTextTooLarge,
    exportTooLarge,
    tooManyNotes,
} from './limits.js';

const NEED_MS = 5000;
const URL_KEEP_MS = 5000;
const LENGTH_SLACK = 2;

let needTimer = null;

// The text may come in pieces; the file is made of them as they are.
export function wsDownload(name, pieces) {
    const url = URL.createObjectURL(new Blob(pieces, { type: 'application/json' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), URL_KEEP_MS);
}

const MB = 1024 * 1024;
let exporting = false;

export async function wsExport() {
    if (!WS.notes.length) {
        wsHint('还没有音符，先摆几个再导出');
        return;
    }
    const embed = !!inputById('wsEmbed')?.checked;
    if (embed && !WS.raw) {
        wsHint('还没导入音乐，没东西可内嵌');
        return;
    }
    if (exporting) return;
    const rec = wsRecord(embed);
    const size = wsExportSize(rec, embed);
    if (size > CHART_MAX_BYTES) {
        wsHint(exportTooLarge(Math.ceil(size / MB)));
        return;
    }
    const name = wsFileName(embed);
    const cut = wsFileBase().cut ? `（文件名超过 ${FILE_NAME_MAX} 字，已截短）` : '';
    exporting = true;
    try {
        const music = embed ? await base64EncodePieces(new Uint8Array(WS.raw), (text) => new Blob([text])) : [];
        wsDownload(name, wsChartPieces(rec, embed, music));
    } finally {
        exporting = false;
    }
    wsMarkSaved();
    wsHint('已导出：' + name + (embed ? '（含音乐）' : '') + cut);
}

export function wsNeedAudio(name) {
    const btn = el('wsAudioBtn');
    if (btn) {
        // Removing and re-adding the mark restarts the pulse.
        btn.classList.remove('ws-need');
        void btn.offsetWidth;
        btn.classList.add('ws-need');
        clearTimeout(needTimer);
        needTimer = setTimeout(() => btn.classList.remove('ws-need'), NEED_MS);
    }
    wsHint(name ? '谱面已导入 · 请再导入音乐：' + name : '谱面已导入 · 请再导入音乐文件继续预览');
}

function importMusic(audio, count) {
    const name = typeof audio.name === 'string' ? audio.name : '';
    const fail = (e) => {
        wsNeedAudio(name);
        wsHint(e?.hint ? '谱面已导入，但内嵌' + e.hint : '谱面已导入，但内嵌音乐解码失败，请手动导入音乐');
    };
    if (typeof audio.data !== 'string' && !(audio.data instanceof Uint8Array)) {
        fail();
        return;
    }
    base64DecodeSliced(audio.data)
        .then((bytes) => wsDecode(bytes.buffer))
        .then((music) => {
            wsSetMusic(music, typeof audio.mime === 'string' ? audio.mime : '', name || '导入音乐');
            wsSyncControls();
            wsChanged();
            wsHint(`谱面与音乐已一起导入（${count} 音符）`);
        }, fail);
}

// Everything but the reading of the file; embedded music arrives when its decoding ends.
// Whatever a file holds, reading it ends in a hint: a fault found on the way changes nothing.
export function wsImportText(text, music = null) {
    let chart;
    try {
        chart = wsReadChart(text, music);
    } catch {
        chart = { error: '这个文件不是有效的谱面 JSON' };
    }
    if (chart.error) {
        wsHint(chart.error);
        return;
    }
    wsUndoRebase();
    WS.notes = chart.notes;
    if (chart.title !== null) WS.songTitle = chart.title;
    if (chart.singer !== null) WS.singer = chart.singer;
    if (chart.charter !== null) WS.charter = chart.charter;
    if (chart.file !== null) WS.file = chart.file;
    WS.bpm = chart.bpm;
    WS.off = chart.offset;
    WS.sel = -1;
    wsSort();
    wsMarkSaved();
    wsSyncControls();
    wsChanged();
    const audio = chart.audio;
    if (audio.data && audio.data.length) importMusic(audio, chart.notes.length);
    else if (!WS.buf) wsNeedAudio(typeof audio.name === 'string' ? audio.name : '');
    else if (typeof audio.dur === 'number' && audio.dur !== 0 && Math.abs(audio.dur - WS.dur) > LENGTH_SLACK)
        wsHint('谱面已导入，但和当前音乐的时长对不上，确认一下是不是同一首歌');
    else wsHint('谱面已导入，继续编辑吧');
}

export function wsImport(file) {
    if (file.size > CHART_MAX_BYTES) {
        wsHint(chartTooLarge());
        return;
    }
    // A file that cannot be read at all changes nothing and shows nothing.
    file.arrayBuffer().then(
        (buf) => importBytes(new Uint8Array(buf)),
        () => {},
    );
}

// A text too large to parse at once is refused, with its note count where that is the cause.
async function importBytes(bytes) {
    const split = await wsSplitChartFile(bytes);
    if (split.size <= CHART_TEXT_MAX) {
        wsImportText(split.text(), split.music);
        return;
    }
    const count = await wsCountNotes(bytes);
    wsHint(count > NOTES_MAX ? tooManyNotes(count) : chartTextTooLarge());
}

// Each picker is reset after a choice so the same file can be chosen again.
function bindPicker(btnId, inputId, take) {
    const btn = el(btnId);
    const input = inputById(inputId);
    if (!btn || !input) return;
    btn.addEventListener('click', () => input.click());
    input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.value = '';
        if (file) take(file);
    });
}

export function installFiles() {
    bindPicker('wsAudioBtn', 'wsAudioInput', wsLoadAudio);
    bindPicker('wsImportBtn', 'wsChartInput', wsImport);
    onClick('wsExport', wsExport);
    const modal = el('wsEmbedModal');
    if (!modal) return;
    onClick('wsEmbedInfo', () => modal.classList.remove('hidden'));
    onClick('wsEmbedClose', () => modal.classList.add('hidden'));
    // A click on the dimmed area around the box closes it; clicks inside the box do not.
    modal.addEventListener('click', (e) => {
        if (e.target === modal) modal.classList.add('hidden');
    });
}
