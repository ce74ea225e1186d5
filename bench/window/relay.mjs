// The game's origin (127.0.0.1:47821) for the bench: passes every request on to veloxa-serve and
// puts the page probe at the top of each page, so the game's own window (which shows only this
// origin) and a plain Chromium load the same site with the same probe. Reports the probe sends
// are collected here.
import http from 'node:http';

export async function startRelay(upstreamPort, cleanup) {
    const reports = [];
    let probe = '';
    const server = http.createServer((request, response) => {
        const report = request.url.match(/^\/bench-report\/(\w+)$/);
        if (report) {
            let body = '';
            request.on('data', (chunk) => (body += chunk));
            request.on('end', () => {
                reports.push({ what: report[1], data: JSON.parse(body), at: Date.now() });
                response.end();
            });
            return;
        }
        const onward = http.request(
            {
                host: '127.0.0.1',
                port: upstreamPort,
                path: request.url,
                method: request.method,
                headers: request.headers,
            },
            (answer) => {
                const html = (answer.headers['content-type'] || '').startsWith('text/html');
                if (!html) {
                    response.writeHead(answer.statusCode, answer.headers);
                    answer.pipe(response);
                    return;
                }
                const chunks = [];
                answer.on('data', (chunk) => chunks.push(chunk));
                answer.on('end', () => {
                    const page = Buffer.concat(chunks).toString('utf8');
                    const at = page.indexOf('<head>');
                    const body = at < 0 ? probe + page : page.slice(0, at + 6) + probe + page.slice(at + 6);
                    const headers = { ...answer.headers, 'content-length': Buffer.byteLength(body) };
                    response.writeHead(answer.statusCode, headers).end(body);
                });
            },
        );
        onward.on('error', () => response.writeHead(502).end());
        request.pipe(onward);
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(47821, '127.0.0.1', resolve);
    });
    cleanup.add(() => new Promise((resolve) => server.closeAllConnections() || server.close(resolve)));
    return {
        reports,
        setProbe: (script) => (probe = script),
        next: (what, after) => reports.find((r) => r.what === what && r.at >= after),
    };
}
