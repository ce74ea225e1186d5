// Music for the editor: a file's bytes decoded into the record, with its waveform peaks.
import { byId } from '../core/dom.js';
import { ensureAudio } from '../audio/context.js';
import { copyInTasks } from '../core/base64.js';
import { WS } from './state.js';
import { wsHint, wsMusicText } from './controls.js';
import { wsPeaks } from './draw.js';
import { wsChanged } from './refresh.js';
import { decodeMusic } from './decode.js';
import { AUDIO_MAX_BYTES, audioTooLarge } from './limits.js';

// No context is a failure. Decoding may consume the bytes it is given, so the copy kept for
// embedding is taken first. A refusal for length rejects with its hint.
export async function wsDecode(bytes) {
    const copy = (await copyInTasks(new Uint8Array(bytes))).buffer;
    const ctx = ensureAudio();
    if (!ctx) throw new Error('no audio context');
    const buf = await decodeMusic(ctx, bytes);
    // The peaks are part of the decoding, so the music that finishes last brings its own.
    return { buf, copy, peaks: await wsPeaks(buf) };
}

// Results apply whenever they arrive: the last decode to finish wins.
export function wsSetMusic({ buf, copy, peaks }, mime, name) {
    WS.buf = buf;
    WS.raw = copy;
    WS.mime = mime;
    WS.name = name;
    WS.dur = buf.duration;
    WS.peaks = peaks;
    WS.peakN = peaks.length;
}

export function wsLoadAudio(file) {
    if (file.size > AUDIO_MAX_BYTES) {
        wsHint(audioTooLarge());
        return;
    }
    file.arrayBuffer().then(
        (bytes) =>
            wsDecode(bytes).then(
                (music) => {
                    wsSetMusic(music, file.type || '', file.name);
                    const status = byId('wsAudioName');
                    if (status) status.textContent = wsMusicText();
                    wsChanged();
                    wsHint('音乐已导入，可以开始摆音符了');
                },
                (e) => wsHint(e?.hint || '音频解码失败，换个 mp3 / ogg / wav 试试'),
            ),
        // A file that cannot be read leaves the editor as it was.
        () => {},
    );
}
