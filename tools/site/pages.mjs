// The four page folders of the site and which one is the hub.
export const HUB_ID = 'app_17knc8yw5v7';
export const PAGE_IDS = [HUB_ID, 'app_17kncpv7haq', 'app_17kncqhtjwc', 'app_17knkhdw4f8'];

export function pageRecord(id) {
    return { id, hub: id === HUB_ID };
}
