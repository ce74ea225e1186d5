// What the workshop takes in and puts out, stated in the hints that refuse more: sizes a page
// can read, decode and write without stalling, and a note count far above any real chart.
const MB = 1024 * 1024;

// Music: about 60 minutes of MP3 at 128 kbit/s, or 6 minutes of CD-quality WAV.
export const AUDIO_MAX_MB = 64;
export const AUDIO_MAX_BYTES = AUDIO_MAX_MB * MB;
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
export const chartTooLarge = () => `谱面文件超过 ${CHART_MAX_MB} MB，无法导入`;
export const chartTextTooLarge = () => `谱面数据（不含音乐）超过 ${CHART_TEXT_MAX_MB} MB，无法导入`;
export const tooManyNotes = (count) => `谱面有 ${count} 个音符，超过上限 ${NOTES_MAX}，无法导入`;
export const exportTooLarge = (mb) => `导出文件约 ${mb} MB，超过上限 ${CHART_MAX_MB} MB，无法导出`;
