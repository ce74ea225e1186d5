// The built-in song as rules: bar by bar, the events its voices play.
import { BAR, S16, BARS } from './tempo.js';

const INTRO_END = 4;
const VERSE_END = 20;
const CHORUS_END = 36;

const PROG = ['am', 'f', 'c', 'g'];
const ARP = {
    am: [69, 72, 76, 81, 76, 72, 69, 72],
    f: [65, 69, 72, 77, 72, 69, 65, 69],
    c: [67, 72, 76, 79, 76, 72, 67, 72],
    g: [67, 71, 74, 79, 74, 71, 67, 71],
};
const PAD = { am: [57, 60, 64], f: [53, 57, 60], c: [55, 60, 64], g: [55, 59, 62] };
const ROOT = { am: 45, f: 41, c: 48, g: 43 };

const EVEN = [0, 2, 4, 6, 8, 10, 12, 14];
const QUARTERS = [0, 4, 8, 12];
const KICK_STEPS = { verse: [0, 8, 11], chorus: [0, 3, 8, 11, 14], outro: [0, 8] };
const BASS_STEPS = { verse: EVEN, chorus: [0, 2, 3, 4, 6, 8, 10, 11, 12, 14], outro: [0, 8] };
const CHORUS_RUN = [0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14];
const CRASH_BARS = [INTRO_END, VERSE_END, CHORUS_END];
const SPARKLE_TOP = 91;

function sectionOf(b) {
    if (b < INTRO_END) return 'intro';
    if (b < VERSE_END) return 'verse';
    if (b < CHORUS_END) return 'chorus';
    return 'outro';
}

function leadSteps(sec, b) {
    if (sec === 'outro') return QUARTERS;
    if (sec === 'chorus' && b % 4 === 3) return CHORUS_RUN;
    return EVEN;
}

function heldDur(sec, b) {
    if (sec === 'outro') return b % 2 === 0 ? 1.3 : null;
    return b % 3 === 1 ? 1.02 : null;
}

const stepDur = (s, next) => Math.min(0.9, Math.max(0.1, (next - s) * S16 * 0.95));
const hatVel = (s, accent, soft) => (QUARTERS.includes(s) ? accent : soft);

function introBar(b, at, seq, push) {
    QUARTERS.forEach((s, i) => push({ t: at(s), type: 'bell', midi: seq[2 * i], dur: 0.8, vel: 0.1 }));
    if (b === 0) return;
    for (const s of EVEN) push({ t: at(s), type: 'hat', vel: hatVel(s, 0.1, 0.06) });
}

function drums(b, sec, at, push) {
    for (const s of KICK_STEPS[sec]) push({ t: at(s), type: 'kick', vel: 0.78 });
    const chorus = sec === 'chorus';
    push({ t: at(4), type: 'snare', vel: chorus ? 0.5 : 0.42 });
    push({ t: at(12), type: 'snare', vel: chorus ? 0.55 : 0.45 });
    for (const s of EVEN) push({ t: at(s), type: 'hat', vel: hatVel(s, 0.19, 0.1) });
    if (chorus) push({ t: at(14), type: 'hat', vel: 0.2, open: true });
    if (CRASH_BARS.includes(b)) push({ t: at(0), type: 'crash', vel: b === CHORUS_END ? 0.22 : 0.32 });
}

function bassLine(sec, ch, at, push) {
    BASS_STEPS[sec].forEach((s, k) => {
        const up = sec === 'chorus' && k % 4 === 3;
        push({ t: at(s), type: 'bass', midi: ROOT[ch] + (up ? 12 : 0), dur: S16 * 1.7, vel: 0.36 });
    });
}

function melody(b, sec, seq, at, push) {
    const steps = leadSteps(sec, b);
    const held = heldDur(sec, b);
    steps.forEach((s, k) => {
        const midi = seq[k % 8];
        const dur = k === 0 && held !== null ? held : stepDur(s, steps[k + 1] ?? 16);
        const t = at(s);
        push({ t, type: 'lead', midi, dur, vel: sec === 'outro' ? 0.1 : 0.19 });
        if (sec === 'chorus' && k % 2 === 0) {
            push({ t, type: 'lead2', midi: Math.min(SPARKLE_TOP, midi + 12), dur, vel: 0.05 });
        }
    });
}

export function buildSong() {
    const events = [];
    const push = (e) => events.push(e);
    for (let b = 0; b < BARS; b++) {
        const tb = b * BAR;
        const at = (s) => tb + s * S16;
        const sec = sectionOf(b);
        const ch = PROG[b % 4];
        const seq = b % 2 === 0 ? ARP[ch] : ARP[ch].slice().reverse();
        const padDur = BAR * (sec === 'intro' || sec === 'outro' ? 1.05 : 1.02);
        const padVel = { intro: 0.09, verse: 0.07, chorus: 0.05, outro: 0.07 }[sec];
        push({ t: tb, type: 'pad', notes: PAD[ch].slice(), dur: padDur, vel: padVel });
        if (sec === 'intro') {
            // The bells sound the arpeggio as listed, whatever the bar's melody order.
            introBar(b, at, ARP[ch], push);
            continue;
        }
        drums(b, sec, at, push);
        bassLine(sec, ch, at, push);
        melody(b, sec, seq, at, push);
    }
    // Array sort is stable: events at one time keep the order they were made in.
    return events.sort((x, y) => x.t - y.t);
}
