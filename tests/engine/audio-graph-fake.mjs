// Recording audio nodes for a fake context: every node made, its connections, its start and stop
// times, and each parameter's automation, which valueAt() evaluates as the audio graph would.

function recordingParam(value) {
    const p = {
        value,
        events: [],
        setValueAtTime(v, t) {
            p.events.push({ kind: 'set', v, t });
        },
        linearRampToValueAtTime(v, t) {
            p.events.push({ kind: 'linear', v, t });
        },
        exponentialRampToValueAtTime(v, t) {
            if (!(v > 0)) throw new RangeError('exponential ramps need positive values');
            p.events.push({ kind: 'exp', v, t });
        },
        cancelScheduledValues(t) {
            p.events = p.events.filter((e) => e.t < t);
        },
    };
    return p;
}

// The value of a parameter at time t from its automation: sets hold, ramps run from the
// previous point to theirs.
export function valueAt(param, t) {
    let v = param.value;
    let prevT = -Infinity;
    for (const e of [...param.events].sort((a, b) => a.t - b.t)) {
        if (e.kind === 'set') {
            if (t < e.t) return v;
            v = e.v;
        } else {
            if (t < e.t) {
                const f = (t - prevT) / (e.t - prevT);
                if (!(f > 0)) return v;
                return e.kind === 'linear' ? v + (e.v - v) * f : v * Math.pow(e.v / v, f);
            }
            v = e.v;
        }
        prevT = e.t;
    }
    return v;
}

export function recordGraph(ctx) {
    const nodes = [];
    const make = (kind, fields) => {
        const n = {
            kind,
            outputs: [],
            connect(dest) {
                n.outputs.push(dest);
                return dest;
            },
            disconnect() {},
            start(t, offset) {
                n.startAt = t;
                n.offset = offset;
            },
            stop(t) {
                n.stopAt = t;
            },
            ...fields,
        };
        nodes.push(n);
        return n;
    };
    ctx.createGain = () => make('gain', { gain: recordingParam(1) });
    ctx.createOscillator = () => make('osc', { type: 'sine', frequency: recordingParam(440) });
    ctx.createBiquadFilter = () =>
        make('filter', { type: 'lowpass', frequency: recordingParam(350), Q: recordingParam(1) });
    ctx.createBufferSource = () => make('noise', { buffer: null });
    return nodes;
}
