// The kinds of run, each with what sets it apart: its end, what it stores, what it shows.
import { S, DEFAULT_RUN_LEN, END_MARGIN } from './state.js';
import { DIFF_NAMES } from './grades.js';
import { TUT_END } from '../audio/tutorial.js';

const songEnd = () => (S.runLen || DEFAULT_RUN_LEN) + END_MARGIN;

const RUN_KINDS = {
    song: {
        endsAt: songEnd,
        keepsBest: true,
        endMusic: true,
        teaching: false,
        label: () => (S.newBest ? 'NEW RECORD' : 'RESULT'),
        songText: (song) => `${song.title}  ·  ${S.diff.toUpperCase()}`,
        diffName: () => DIFF_NAMES[S.diff] || '',
        retry: '再来一次',
        back: '返回选曲',
    },
    tutorial: {
        endsAt: () => TUT_END,
        keepsBest: false,
        endMusic: false,
        teaching: true,
        label: () => 'TUTORIAL CLEAR',
        songText: () => '',
        diffName: () => '教学',
        retry: '再练一次',
        back: '返回主页',
    },
    trial: {
        endsAt: songEnd,
        keepsBest: false,
        endMusic: false,
        teaching: false,
        label: () => 'WORKSHOP PLAY',
        songText: (song) => song.title,
        diffName: () => '自制',
        retry: '再来一次',
        back: '返回工坊',
    },
};

// The one reading of the run flags.
export const runKind = () => (S.tut ? 'tutorial' : S.wsTrial ? 'trial' : 'song');

export const kindOf = () => RUN_KINDS[runKind()];

// The flags that name a kind; a song run clears both.
export function setRunKind(kind) {
    S.tut = kind === 'tutorial';
    S.wsTrial = kind === 'trial';
}
