// The page's global debug handles: the live run state and the test hooks.
import { S } from './state.js';

const HOOKS = {};

// Each module registers the members it provides; the last registration of a name wins.
export function registerHooks(obj) {
    Object.defineProperties(HOOKS, Object.getOwnPropertyDescriptors(obj));
}

export function installDebugHandles() {
    window.VELOXA = S;
    window.VELOXAT = HOOKS;
}
