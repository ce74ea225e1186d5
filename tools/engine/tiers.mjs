// The engine's tiers: a module imports only from its own tier or below, never in a cycle.
export const TIER_NAMES = ['leaves', 'rules', 'engines', 'screens', 'wiring'];

export const TIERS = {
    // Leaves: no knowledge of the game's rules, the canvas context handed in.
    'core/events.js': 0,
    'core/dom.js': 0,
    'core/base64.js': 0,
    'core/tasks.js': 0,
    'core/bytes.js': 0,
    'core/salvage.js': 0,
    'core/durable-store.js': 0,
    'core/page.js': 0,
    'core/state.js': 0,
    'core/debug.js': 0,
    'audio/context.js': 0,
    'audio/sound-sets.js': 0,
    'audio/tempo.js': 0,
    'audio/clock.js': 0,
    'presentation/draw-helpers.js': 0,
    'presentation/quality.js': 0,
    // Rules: no DOM.
    'core/keys.js': 1,
    'core/settings.js': 1,
    'core/calibration.js': 1,
    'core/press-time.js': 1,
    'core/key-rebind.js': 1,
    'core/grades.js': 1,
    'core/best.js': 1,
    'core/judge.js': 1,
    'core/run-kinds.js': 1,
    'core/run.js': 1,
    'core/hit-errors.js': 1,
    'core/view-time.js': 1,
    'audio/tutorial.js': 1,
    'library/catalog.js': 1,
    'library/title-order.js': 1,
    'library/sort.js': 1,
    'workshop/state.js': 1,
    'workshop/undo.js': 1,
    'workshop/limits.js': 1,
    'workshop/chart-file.js': 1,
    'workshop/trial.js': 1,
    'workshop/wav.js': 1,
    'workshop/mp3.js': 1,
    'workshop/ogg.js': 1,
    // Engines: sound, drawing, the screen switcher.
    'core/screens.js': 2,
    'core/effects.js': 2,
    'audio/hits.js': 2,
    'audio/end-music.js': 2,
    'audio/music.js': 2,
    'audio/volume.js': 2,
    'audio/preview.js': 2,
    'audio/click-track.js': 2,
    'audio/scheduler.js': 2,
    'audio/synth.js': 2,
    'audio/arrangement.js': 2,
    'audio/song-loader.js': 2,
    'presentation/layout.js': 2,
    'presentation/stars.js': 2,
    'presentation/sprites.js': 2,
    'presentation/glow-text.js': 2,
    'presentation/lane-tints.js': 2,
    'presentation/beat.js': 2,
    'presentation/background.js': 2,
    'presentation/field.js': 2,
    'presentation/notes.js': 2,
    'presentation/judge-line.js': 2,
    'presentation/fx-draw.js': 2,
    'presentation/hud.js': 2,
    'presentation/countdown.js': 2,
    'presentation/tutorial-layer.js': 2,
    'presentation/resize.js': 2,
    'presentation/glass.js': 2,
    'presentation/error-meter.js': 2,
    'presentation/frame.js': 2,
    'workshop/geometry.js': 2,
    'workshop/draw.js': 2,
    'workshop/scrollbar.js': 2,
    'workshop/info.js': 2,
    'workshop/refresh.js': 2,
    'workshop/decode.js': 2,
    // Screens: each screen's markup; moves to other screens arrive at install.
    'core/input.js': 3,
    'core/retry.js': 3,
    'core/menu-keys.js': 3,
    'library/search.js': 1,
    'library/last-song.js': 1,
    'presentation/menu-scale.js': 2,
    'core/pause.js': 3,
    'core/results.js': 3,
    'core/timing-panel.js': 3,
    'core/settings-screen.js': 3,
    'core/calibration-screen.js': 3,
    'audio/guide.js': 3,
    'library/select.js': 3,
    'library/transition.js': 3,
    'workshop/controls.js': 3,
    'workshop/audio.js': 3,
    'workshop/files.js': 3,
    'workshop/editing.js': 3,
    'workshop/screen.js': 3,
    // Wiring.
    'core/flow.js': 4,
    'core/boot.js': 4,
    'main.js': 4,
};

// What is wrong with one import edge, or null: an unlisted file, a step up a tier, an audio and
// a presentation engine (or screen) reaching each other, a screen reaching another folder's
// screen. Leaves and rules serve every folder.
export function edgeProblem(from, to) {
    const a = TIERS[from];
    const b = TIERS[to];
    if (a === undefined) return `${from} has no tier`;
    if (b === undefined) return `${to} has no tier`;
    if (b > a) return `${from} (${TIER_NAMES[a]}) imports ${to} (${TIER_NAMES[b]}), a higher tier`;
    const folder = (f) => f.split('/')[0];
    const pair = new Set([folder(from), folder(to)]);
    if (b >= 2 && pair.has('audio') && pair.has('presentation')) return `${from} imports ${to}: audio and presentation`;
    if (a === 3 && b === 3 && folder(from) !== folder(to)) return `${from} imports ${to}, another folder's screen`;
    return null;
}
