// Trial play: the chart being edited run as an ordinary song, and the way back to the editor.
import { S } from '../core/state.js';
import { ui, hideAll, show } from '../core/screens.js';
import { ensureAudio } from '../audio/context.js';
import { cacheSong } from '../audio/song-loader.js';
import { stopMusic } from '../audio/music.js';
import { startTransition } from '../library/transition.js';
import { WS, wsBpm, wsChartList } from './state.js';
import { wsHint, wsSyncControls } from './controls.js';
import { wsChanged } from './draw.js';
import { wsEndDrag } from './editing.js';

const WS_SONG_ID = '__ws';

// Built afresh for each trial; never listed, no audio path, no best record.
export function wsTrialSong() {
    const chart = wsChartList();
    const off = Number(WS.off);
    return {
        id: WS_SONG_ID,
        title: WS.songTitle || '自制谱面',
        singer: WS.singer || '未知',
        charter: WS.charter || '未知',
        bpm: wsBpm(),
        dur: WS.dur,
        beatOff: Number.isFinite(off) ? off : 0,
        lv: { easy: 1, normal: 1, hard: 1 },
        charts: { easy: chart, normal: chart, hard: chart },
    };
}

export function wsTrial() {
    if (!WS.buf) {
        wsHint('先导入音乐再试玩');
        return;
    }
    if (!WS.notes.length) {
        wsHint('还没有音符，先摆几个再试玩');
        return;
    }
    wsEndDrag();
    if (!ensureAudio()) {
        wsHint('音频初始化失败');
        return;
    }
    // A paused trial restarted from the pause screen falls silent before the loading screen.
    stopMusic();
    const song = wsTrialSong();
    cacheSong(WS_SONG_ID, WS.buf);
    S.wsTrial = true;
    startTransition(song, 'normal');
}

// The run never touched the editor record: only the screen comes back.
export function wsReenter() {
    S.wsTrial = false;
    hideAll();
    S.mode = 'workshop';
    show(ui.ws);
    wsSyncControls();
    wsChanged();
}
