// Trial play: the chart being edited as an ordinary song.
import { WS, wsBpm, wsChartList } from './state.js';

export const WS_SONG_ID = '__ws';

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
