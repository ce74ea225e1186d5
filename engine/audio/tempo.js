// The built-in song's tempo grid.
export const BPM = 124;
export const BEAT = 60 / BPM;
export const BAR = 4 * BEAT;
export const S16 = BAR / 16;
export const BARS = 42;
export const SONG_LEN = BARS * BAR;
