// Long work is cut into tasks so that the page draws between them.

// Resolves in a task of its own, after whatever the page has queued (a frame included).
export const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
