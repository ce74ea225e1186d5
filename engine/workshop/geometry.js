// The timeline's geometry at the canvas's laid-out size; 900 × 400 before it has one.
import { byId } from '../core/dom.js';
import { wsGeomOf } from './state.js';

export function wsGeom() {
    const el = byId('wsCanvas');
    return wsGeomOf((el && el.clientWidth) || 900, (el && el.clientHeight) || 400);
}
