// Grades by score, without any browser stand-in: the grade rules import no DOM, storage or audio.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gradeOf, gradeColor } from '../../engine/core/grades.js';

test('grades and their colours by score', () => {
    const cases = [
        [1000000, 'PP', '#ffd76a'],
        [999999, 'S', '#8ef0ff'],
        [900000, 'S', '#8ef0ff'],
        [899999, 'A', '#a9b6ff'],
        [700000, 'B', '#9d7bff'],
        [600000, 'C', '#ff9bd2'],
        [599999, 'D', '#a8b3cf'],
        [0, 'D', '#a8b3cf'],
        [undefined, 'D', '#a8b3cf'],
        ['lots', 'D', '#a8b3cf'],
    ];
    for (const [score, grade, color] of cases) {
        assert.equal(gradeOf(score), grade, String(score));
        assert.equal(gradeColor(grade), color, grade);
    }
    assert.equal(gradeColor('X'), '#a8b3cf');
});
