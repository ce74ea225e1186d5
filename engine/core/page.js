// Which page this is, and moving to another page.

export const HUB_ID = 'app_17knc8yw5v7';
// Without the trailing slash: the server redirects to the slash form.
export const HUB_PATH = '/app/' + HUB_ID;

export const PAGE = { id: HUB_ID, hub: true };

export function setPage(page) {
    PAGE.id = page.id;
    PAGE.hub = !!page.hub;
}

// A plain navigation: the other page loads fresh, only storage survives.
export function navigate(path) {
    window.location.href = path;
}
