// Physical keys to lanes, and the labels that name a key wherever a lane's key is shown.

export const KEYMAP = { KeyD: 0, KeyF: 1, KeyJ: 2, KeyK: 3 };

// The key caps read the labels every frame, so they are worked out when the map changes.
let labels = ['D', 'F', 'J', 'K'];

// codes[lane] is the key of each lane.
export function rebuildKeymap(codes) {
    for (const code of Object.keys(KEYMAP)) delete KEYMAP[code];
    codes.forEach((code, lane) => {
        KEYMAP[code] = lane;
    });
    labels = ['?', '?', '?', '?'];
    for (const [code, lane] of Object.entries(KEYMAP)) labels[lane] = keyLabel(code);
}

const NAMED = {
    ArrowLeft: '←',
    ArrowRight: '→',
    ArrowUp: '↑',
    ArrowDown: '↓',
    Space: 'SPACE',
    Semicolon: ';',
    Quote: "'",
    Comma: ',',
    Period: '.',
    Slash: '/',
    Backslash: '\\',
    BracketLeft: '[',
    BracketRight: ']',
    Minus: '-',
    Equal: '=',
    Backquote: '`',
    Backspace: 'BKSP',
    Delete: 'DEL',
    Home: 'HOME',
    End: 'END',
    PageUp: 'PGUP',
    PageDown: 'PGDN',
    Insert: 'INS',
    CapsLock: 'CAPS',
    Enter: 'ENTER',
    Tab: 'TAB',
};

const MODIFIERS = [
    ['Shift', 'SHIFT'],
    ['Control', 'CTRL'],
    ['Alt', 'ALT'],
    ['Meta', 'META'],
];

export function keyLabel(code) {
    if (!code) return '?';
    if (code.length === 4 && code.startsWith('Key')) return code[3];
    if (code.startsWith('Digit')) return code.slice(5);
    if (Object.hasOwn(NAMED, code)) return NAMED[code];
    if (code.startsWith('Numpad')) return 'N' + code.slice(6).toUpperCase();
    const mod = MODIFIERS.find(([prefix]) => code.startsWith(prefix));
    if (mod) return mod[1];
    return code.toUpperCase();
}

// Shared by every caller: read it, do not change it.
export function laneLabels() {
    return labels;
}
