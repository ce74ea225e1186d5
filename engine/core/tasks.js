// Long work is cut into tasks so that the page draws between them.

// Resolves in a task of its own, after whatever the page has queued (a frame included).
export const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Work a task does before it lets the page draw.
const SHARE_MS = 8;

// A loop's share of a task: `spent()` says when the task has run its share, `next()` waits for
// the next task and starts a new share there.
export function taskShare() {
    let end = performance.now() + SHARE_MS;
    return {
        spent: () => performance.now() >= end,
        next: async () => {
            await nextTask();
            end = performance.now() + SHARE_MS;
        },
    };
}
