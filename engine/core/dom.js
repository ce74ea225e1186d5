// Small helpers over the page's markup; each looks its element up when called.
export const byId = (id) => document.getElementById(id);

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
    const el = document.activeElement;
    if (el && el !== document.body && typeof el.blur === 'function') el.blur();
}
