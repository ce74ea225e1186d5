import { test } from 'node:test';
import assert from 'node:assert/strict';

const { KEYMAP, keyLabel, laneLabels, rebuildKeymap } = await import('../../engine/core/keys.js');
const { SETTINGS } = await import('../../engine/core/settings.js');

test('key labels follow the first matching rule', () => {
    const cases = [
        [undefined, '?'],
        ['', '?'],
        ['KeyD', 'D'],
        ['Digit5', '5'],
        ['ArrowLeft', '←'],
        ['ArrowDown', '↓'],
        ['Space', 'SPACE'],
        ['Quote', "'"],
        ['Backslash', '\\'],
        ['Backquote', '`'],
        ['PageDown', 'PGDN'],
        ['CapsLock', 'CAPS'],
        ['Numpad5', 'N5'],
        ['NumpadAdd', 'NADD'],
        ['ShiftLeft', 'SHIFT'],
        ['ControlRight', 'CTRL'],
        ['AltLeft', 'ALT'],
        ['MetaLeft', 'META'],
        ['F5', 'F5'],
        ['KeyboardX', 'KEYBOARDX'],
        ['IntlRo', 'INTLRO'],
    ];
    for (const [code, label] of cases) assert.equal(keyLabel(code), label, String(code));
});

test('the key map follows the key setting', () => {
    assert.deepEqual(laneLabels(), ['D', 'F', 'J', 'K']);
    SETTINGS.keys = ['Space', 'KeyF', 'ArrowUp', 'Numpad1'];
    rebuildKeymap(SETTINGS.keys);
    assert.deepEqual({ ...KEYMAP }, { Space: 0, KeyF: 1, ArrowUp: 2, Numpad1: 3 });
    assert.equal(KEYMAP.KeyD, undefined, 'an old binding is gone');
    assert.deepEqual(laneLabels(), ['SPACE', 'F', '↑', 'N1']);
});
