// The song time notes are drawn at: the judged song time moved by the visual offset alone.
import { S } from './state.js';
import { SETTINGS } from './settings.js';

// A positive visual offset means the picture reaches the eyes late, so the field is drawn that
// much ahead; judging never reads this.
export const viewTime = () => S.songTime + SETTINGS.visualOffset / 1000;
