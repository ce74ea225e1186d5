// The fixture pages served on the game's own origin, with what they report collected.
import http from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PORT } from './x11.mjs';

const fixture = join(dirname(fileURLToPath(import.meta.url)), 'fixture');

export async function startFixtureSite(cleanup) {
    const reports = [];
    const server = http.createServer((request, response) => {
        const path = new URL(request.url, `http://127.0.0.1:${PORT}`).pathname;
        const report = path.match(/^\/report\/([\w-]+)$/);
        if (report) {
            let body = '';
            request.on('data', (chunk) => (body += chunk));
            request.on('end', () => {
                reports.push({ what: report[1], data: JSON.parse(body) });
                response.end();
            });
            return;
        }
        const page = path.match(/^\/([\w-]+\.html)$/);
        if (!page || !existsSync(join(fixture, page[1]))) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(readFileSync(join(fixture, page[1])));
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(PORT, '127.0.0.1', resolve);
    });
    cleanup.add(() => new Promise((resolve) => server.closeAllConnections() || server.close(resolve)));
    return {
        reports,
        address: (page) => `http://127.0.0.1:${PORT}/${page}`,
        reported: (what) => reports.find((r) => r.what === what)?.data,
    };
}
