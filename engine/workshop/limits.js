// What the workshop takes in and puts out, stated in the hints that refuse more: sizes a page
// can read, decode and write without stalling, and a note count far above any real chart.
const MB = 1024 * 1024;

// Music: about 60 minutes of MP3 at 128 kbit/s, or 6 minutes of CD-quality WAV.
export const AUDIO_MAX_MB = 64;
export const AUDIO_MAX_BYTES = AUDIO_MAX_MB * MB;
// Decoded music is held as floats at the file's rate, about 21 MB a minute of 44.1 kHz stereo:
// 20 minutes (about 420 MB) is longer than any song a chart is made for.
export const MUSIC_MAX_MIN = 20;
export const MUSIC_MAX_SEC = MUSIC_MAX_MIN * 60;
// Formats the page does not read itself (FLAC, AAC, WebM…) go to the browser's decoder, which
// hands its result over in one task: about 3.6 ms a million samples on a fast idle machine and
// 11 ms on two busy cores (a minute of 44.1 kHz stereo took 65 ms there). 45 s of 48 kHz stereo
// stays near half the 100 ms allowed on such a machine.
export const OTHER_MAX_SEC = 45;
// Chart files: the largest music embedded (Base64 makes it a third larger) and its notes.
export const CHART_MAX_MB = 96;
export const CHART_MAX_BYTES = CHART_MAX_MB * MB;
// The densest chart the game ships has about 1,200 notes.
export const NOTES_MAX = 20000;
// A chart's text without its music: 20,000 notes take about 1 MB even one number a line, and
// parsing 4 MB stays within a few frames.
export const CHART_TEXT_MAX_MB = 4;
export const CHART_TEXT_MAX = CHART_TEXT_MAX_MB * MB;

export const audioTooLarge = () => `音乐文件超过 ${AUDIO_MAX_MB} MB，无法导入`;
export const musicTooLong = (sec) => `音乐长 ${(sec / 60).toFixed(1)} 分钟，超过上限 ${MUSIC_MAX_MIN} 分钟，无法导入`;
export const otherTooLong = () => `音乐不是 mp3、ogg 或 wav 时最长 ${OTHER_MAX_SEC} 秒，请转成 mp3、ogg 或 wav 再导入`;
export const chartTooLarge = () => `谱面文件超过 ${CHART_MAX_MB} MB，无法导入`;
export const chartTextTooLarge = () => `谱面数据（不含音乐）超过 ${CHART_TEXT_MAX_MB} MB，无法导入`;
export const tooManyNotes = (count) => `谱面有 ${count} 个音符，超过上限 ${NOTES_MAX}，无法导入`;
export const exportTooLarge = (mb) => `导出文件约 ${mb} MB，超过上限 ${CHART_MAX_MB} MB，无法导出`;
