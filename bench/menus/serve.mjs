// One build's `veloxa-serve` on a port of its own, resolved once it listens; killed when the
// bench exits.
import { spawn } from 'node:child_process';

export function startServer({ serve, port }) {
    return new Promise((done, fail) => {
        const proc = spawn(serve, [String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
        process.once('exit', () => proc.kill('SIGKILL'));
        proc.stdout.on('data', (b) => String(b).includes('listening on') && done(proc));
        proc.once('exit', (code) => fail(new Error(`${serve} exited with ${code}`)));
    });
}
