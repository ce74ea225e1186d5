// Small helpers over the page's markup; each looks its element up when called.
export const byId = (id) => document.getElementById(id);

// The same lookups for the kinds of element whose own members are used.
export const inputById = (id) => /** @type {HTMLInputElement | null} */ (byId(id));
export const buttonById = (id) => /** @type {HTMLButtonElement | null} */ (byId(id));
export const canvasById = (id) => /** @type {HTMLCanvasElement | null} */ (byId(id));
export const mediaById = (id) => /** @type {HTMLMediaElement | null} */ (byId(id));
export const linkById = (id) => /** @type {HTMLAnchorElement | null} */ (byId(id));
export const elementsOf = (selector) => /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll(selector));

// A button's click runs fn without the event; a missing element is skipped.
export function onClick(id, fn) {
    byId(id)?.addEventListener('click', () => fn());
}

export function setText(id, text) {
    const el = byId(id);
    if (el) el.textContent = text;
    return el;
}

export function show(el) {
    if (el) el.classList.remove('hidden');
}

export function hide(el) {
    if (el) el.classList.add('hidden');
}

export function releaseFocus() {
    const el = /** @type {HTMLElement | null} */ (document.activeElement);
    if (el && el !== document.body && typeof el.blur === 'function') el.blur();
}
