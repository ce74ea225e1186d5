// The calibration's metronome: synthesised clicks on the audio clock, through the master bus.
// They take the music's path to the ears, so they arrive as late as it does.
import { ac, master, guard } from './context.js';

const CLICK_LEN = 0.05;
const CLICK_LEVEL = 0.7;

let voices = [];

function click(at, accent) {
    const osc = ac.createOscillator();
    const g = ac.createGain();
    osc.type = 'triangle';
    osc.frequency.value = accent ? 1760 : 1320;
    g.gain.setValueAtTime(0, at);
    g.gain.linearRampToValueAtTime(CLICK_LEVEL, at + 0.002);
    g.gain.exponentialRampToValueAtTime(0.001, at + CLICK_LEN);
    osc.connect(g);
    g.connect(master);
    osc.start(at);
    osc.stop(at + CLICK_LEN + 0.01);
    osc.onended = () => guard(() => g.disconnect());
    voices.push(osc);
}

// Clicks on `count` beats from context time `first`, every `beat` seconds, the first of each
// bar accented; returns the beats' context times.
export function startClickTrack(first, beat, count) {
    stopClickTrack();
    const beats = [];
    if (!ac || !master) return beats;
    for (let i = 0; i < count; i++) {
        const at = first + i * beat;
        beats.push(at);
        guard(() => click(at, i % 4 === 0));
    }
    return beats;
}

export function stopClickTrack() {
    for (const osc of voices) guard(() => osc.stop());
    voices = [];
}
