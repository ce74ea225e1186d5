// The pack page's song select: list, sort bar, information panel and the play button.
import { S } from '../core/state.js';
import { byId, buttonById, inputById, onClick } from '../core/dom.js';
import { ui, toast } from '../core/screens.js';
import { getBest, loadBestAll, isBestRecord } from '../core/best.js';
import { gradeOf, gradeColor, withCommas, DIFF_NAMES } from '../core/grades.js';
import { registerHooks } from '../core/debug.js';
import { PAGE } from '../core/page.js';
import { preloadSong, isCached, loadState, onLoadState } from '../audio/song-loader.js';
import { startPreview, stopPreview } from '../audio/preview.js';
import { SONGS, sortSongs, previewPoint } from './catalog.js';
import { SORT_MODES, sortMode, sel, VIEW, refreshView, changeSortMode } from './sort.js';
import { search, setQuery } from './search.js';
import { loadLastSong, saveLastSong } from './last-song.js';

const DIFFS = [
    { key: 'easy', tab: 'Easy', badge: 'ES' },
    { key: 'normal', tab: 'Normal', badge: 'NM' },
    { key: 'hard', tab: 'Hard', badge: 'HD' },
    { key: 'expert', tab: 'Expert', badge: 'EX' },
];
const FALLBACK_ORDER = ['hard', 'normal', 'easy'];
const SCROLL_MARGIN = 6;
const NO_MATCH = '没有找到匹配的歌曲';

const PLAY_TEXT = {
    loading: '音频加载中…',
    error: '音频加载失败 · 重试',
    ready: '开始游玩',
};
// The run's start from the play button, given by the flow.
/** @type {(song: object, diff: string) => void} */
let play = () => {};

const hasChart = (song, d) => Boolean(song.charts && song.charts[d]);
const two = (n) => String(n).padStart(2, '0');

export function fmtTime(s) {
    let m = Math.floor(s / 60);
    let sec = Math.round(s % 60);
    if (sec === 60) {
        m += 1;
        sec = 0;
    }
    return `${m}:${two(sec)}`;
}

export function noteCount(list) {
    if (!Array.isArray(list)) return 0;
    return list.reduce((n, note) => n + (note.length > 2 ? 2 : 1), 0);
}

// Only the title order can show a song that lacks the chosen difficulty.
export function fallbackDiff(song, diff) {
    if (sortMode !== 'title' || hasChart(song, diff)) return diff;
    return FALLBACK_ORDER.find((d) => hasChart(song, d)) || 'easy';
}

function el(tag, cls, text) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
}

export function drawSortBar() {
    const bar = ui.sortBar;
    if (!bar) return;
    bar.replaceChildren(el('span', 'sort-label', '排序'));
    for (const m of SORT_MODES) {
        const b = el('button', m.id === sortMode ? 'sbtn on' : 'sbtn', m.label);
        b.type = 'button';
        b.dataset.mode = m.id;
        bar.append(b);
    }
}

function levelBadges(song) {
    const box = el('div', 'slv');
    for (const d of DIFFS) {
        const lv = song.lv && song.lv[d.key];
        if (d.key === 'expert' && !lv) continue;
        const tag = el('span', '', `${d.badge} ${lv ?? ''}`);
        tag.dataset.diff = d.key;
        box.append(tag);
    }
    return box;
}

// The row's best grade for the difficulty it would be played at; nothing while unplayed. The
// store is read once for the whole list.
function gradeMark(song, store) {
    const bySong = store[song.id];
    const rec = bySong ? bySong[fallbackDiff(song, sel.diff)] : null;
    if (!isBestRecord(rec)) return [];
    const grade = gradeOf(rec.score);
    const mark = el('span', rec.fc ? 'sgrade fc' : 'sgrade', grade);
    mark.style.color = gradeColor(grade);
    return [mark];
}

function songRow(song, i, store) {
    const row = el('div', i === sel.idx ? 'song-item on' : 'song-item');
    row.dataset.idx = String(i);
    const text = el('div', 'sname');
    text.append(el('div', 'stitle', song.title), el('div', 'ssinger', song.singer));
    row.append(el('span', 'snum', two(i + 1)), text, ...gradeMark(song, store), levelBadges(song));
    return row;
}

function scrollCursorIntoView(list) {
    const row = list.children[sel.idx];
    if (!row || list.scrollHeight <= list.clientHeight) return;
    const top = row.getBoundingClientRect().top - list.getBoundingClientRect().top + list.scrollTop;
    const visible = top >= list.scrollTop && top + row.offsetHeight <= list.scrollTop + list.clientHeight;
    if (!visible) list.scrollTop = Math.max(0, top - SCROLL_MARGIN);
}

function diffTabs(song) {
    const tabs = el('div', 'dtabs');
    for (const d of DIFFS) {
        if (d.key === 'expert' && !hasChart(song, 'expert')) continue;
        const b = el('button', d.key === sel.diff ? 'dbtn on' : 'dbtn', d.tab);
        b.type = 'button';
        b.dataset.diff = d.key;
        const lv = song.lv && song.lv[d.key];
        b.append(el('small', '', `${DIFF_NAMES[d.key]} · Lv.${lv ?? ''}`));
        tabs.append(b);
    }
    return tabs;
}

function bestBox(caption, value) {
    const box = el('div', 'best');
    const v = el('div', 'best-val', value);
    box.append(el('div', 'best-cap', caption), v);
    return { box, v };
}

function bestTiles(song) {
    const rec = getBest(song.id, sel.diff);
    const wrap = el('div', 'bests');
    const score = bestBox('最高得分', rec ? withCommas(rec.score) : '--');
    const acc = bestBox('最佳准确率', rec ? `${Number(rec.acc).toFixed(2)}%` : '--');
    const grade = rec ? gradeOf(rec.score) : '--';
    const g = bestBox('最高评级', grade);
    g.v.style.color = gradeColor(grade);
    if (rec && rec.fc) g.v.append(el('span', 'fcTag', 'FC'));
    wrap.append(score.box, acc.box, g.box);
    return wrap;
}

function setPlayBtn(state) {
    const btn = buttonById('playBtn');
    if (!btn) return;
    btn.disabled = state === 'loading';
    btn.textContent = PLAY_TEXT[state] || PLAY_TEXT.ready;
}

// A load's report: only the song under the cursor turns the button ready.
function onLoad(state, song) {
    if (state === 'ready' && VIEW[sel.idx]?.id !== song.id) return;
    setPlayBtn(state);
}

function playState(song) {
    if (isCached(song)) return 'ready';
    return loadState.err ? 'error' : 'loading';
}

function renderPanel(song) {
    const info = ui.selInfo;
    const head = el('div', 'info-head');
    const text = el('div', 'info-text');
    const chart = el('div', 'info-chart', 'CHART BY ');
    chart.append(el('span', '', song.charter));
    text.append(el('div', 'info-title', song.title), el('div', 'info-singer', song.singer), chart);
    const cover = el('div', 'cover');
    cover.append(el('span', '', two(sel.idx + 1)));
    head.append(cover, text);
    const meta = el('div', 'info-meta');
    const pairs = [
        ['BPM', String(song.bpmShow ?? song.bpm)],
        ['LENGTH', fmtTime(song.dur)],
        ['NOTES', String(noteCount(song.charts && song.charts[sel.diff]))],
    ];
    for (const [k, v] of pairs) meta.append(el('span', 'meta-k', k), el('span', 'meta-v', v));
    const play = el('button', 'start');
    play.id = 'playBtn';
    play.type = 'button';
    info.replaceChildren(head, meta, diffTabs(song), bestTiles(song), play);
    setPlayBtn(playState(song));
}

export function renderSelect() {
    const list = ui.selList;
    if (!VIEW.length) {
        // Only a search can empty the list: it says so, and there is no song to show or play.
        list?.replaceChildren(el('div', 'sel-empty', NO_MATCH));
        ui.selInfo?.replaceChildren();
        return;
    }
    const store = loadBestAll();
    list.replaceChildren(...VIEW.map((song, i) => songRow(song, i, store)));
    scrollCursorIntoView(list);
    const song = VIEW[sel.idx];
    sel.diff = fallbackDiff(song, sel.diff);
    renderPanel(song);
}

// The cursor's song loads and, once its music is ready, previews while the cursor stays on it.
export function previewCursor() {
    const song = VIEW[sel.idx];
    if (!song) return;
    preloadSong(song, (err, buf) => {
        if (!err && S.mode === 'select' && VIEW[sel.idx] === song) startPreview(buf, previewPoint(song));
    });
}

function rememberCursor() {
    const song = VIEW[sel.idx];
    if (song && !PAGE.hub) saveLastSong(PAGE.id, song.id, sel.diff);
}

// The first opening on a page puts the cursor where the player last left it on this pack.
let restored = false;
function restoreCursor() {
    if (restored || PAGE.hub) return;
    restored = true;
    const last = loadLastSong(PAGE.id);
    if (!last || !DIFFS.some((d) => d.key === last.diff)) return;
    sel.diff = last.diff;
    refreshView();
    const at = VIEW.findIndex((song) => song.id === last.id);
    if (at >= 0) sel.idx = at;
}

// The list as it is now, its cursor's music loading.
export function fillSelect() {
    restoreCursor();
    refreshView();
    drawSortBar();
    renderSelect();
    previewCursor();
}

export function beginSong() {
    const song = VIEW[sel.idx];
    if (!song) return;
    rememberCursor();
    if (isCached(song)) {
        play(song, sel.diff);
        return;
    }
    preloadSong(song, (err) => {
        if (err) toast('音频解码失败，无法开始');
        else if (S.mode === 'select') beginSong();
    });
}

function pickRow(i) {
    if (i === sel.idx || !VIEW[i]) return;
    stopPreview();
    sel.idx = i;
    renderSelect();
    rememberCursor();
    previewCursor();
}

// After the list changed under the cursor: its song previews again only if it is another.
function afterListChange(before) {
    renderSelect();
    rememberCursor();
    if (VIEW[sel.idx] === before) return;
    stopPreview();
    previewCursor();
}

function pickDiff(d) {
    const before = VIEW[sel.idx];
    sel.diff = d;
    if (sortMode === 'level') refreshView();
    afterListChange(before);
}

// The arrow keys: up and down through the list, left and right through the shown tabs.
export function moveCursor(step) {
    if (VIEW.length) pickRow(Math.max(0, Math.min(VIEW.length - 1, sel.idx + step)));
}

export function moveDiff(step) {
    const song = VIEW[sel.idx];
    if (!song) return;
    const keys = DIFFS.filter((d) => d.key !== 'expert' || hasChart(song, 'expert')).map((d) => d.key);
    const at = keys.indexOf(sel.diff) + step;
    if (at >= 0 && at < keys.length) pickDiff(keys[at]);
}

function onSearchInput(e) {
    const before = VIEW[sel.idx];
    setQuery(e.target.value);
    refreshView();
    // A cursor whose song the search hid goes to the first match.
    if (VIEW[sel.idx] !== before) sel.idx = 0;
    afterListChange(before);
}

export function focusSearch() {
    inputById('selSearch')?.focus();
}

// Esc clears a search first, then leaves the screen.
export function escapeSelect(back) {
    const box = inputById('selSearch');
    if (!box || !search.query) {
        back();
        return;
    }
    box.value = '';
    box.blur();
    onSearchInput({ target: box });
}

function pickSort(id) {
    if (!changeSortMode(id)) return;
    drawSortBar();
    renderSelect();
}

function resort() {
    sortSongs();
    refreshView();
    drawSortBar();
    renderSelect();
}

const closestData = (e, attr) => e.target.closest && e.target.closest(`[data-${attr}]`);

// play starts a song's run; back leaves the screen.
export function installSelect(moves) {
    play = moves.play;
    onLoadState(onLoad);
    ui.selList?.addEventListener('click', (e) => {
        const row = closestData(e, 'idx');
        if (row) pickRow(Number(row.dataset.idx));
    });
    ui.selInfo?.addEventListener('click', (e) => {
        const tab = closestData(e, 'diff');
        if (tab) pickDiff(tab.dataset.diff);
        else if (e.target.closest && e.target.closest('#playBtn')) beginSong();
    });
    ui.sortBar?.addEventListener('click', (e) => {
        const b = closestData(e, 'mode');
        if (b) pickSort(b.dataset.mode);
    });
    onClick('selBack', moves.back);
    byId('selSearch')?.addEventListener('input', onSearchInput);
    registerHooks({
        resort,
        sel,
        beginSong,
        preload: () => {
            if (SONGS.length) preloadSong(SONGS[0]);
        },
    });
}
