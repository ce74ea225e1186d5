// Bundles engine/main.js into one IIFE per page. The page's data reaches the engine through two
// virtual modules, so the engine sources never import build output.
import { existsSync } from 'node:fs';
import * as esbuild from 'esbuild';
import { warn } from './warn.mjs';

export const ENTRY = 'engine/main.js';

function pageDataPlugin(page, songs, hits) {
    const modules = {
        'veloxa:page': { id: page.id, hub: page.hub, songs },
        'veloxa:hits': hits,
    };
    return {
        name: 'veloxa-page-data',
        setup(build) {
            build.onResolve({ filter: /^veloxa:/ }, (args) => {
                if (!(args.path in modules)) return { errors: [{ text: `unknown page module ${args.path}` }] };
                return { path: args.path, namespace: 'veloxa' };
            });
            build.onLoad({ filter: /.*/, namespace: 'veloxa' }, (args) => ({
                contents: `export default ${JSON.stringify(modules[args.path])};`,
                loader: 'js',
            }));
        },
    };
}

// Inside an inline script "</script" would end the element and "<!--" changes how the parser
// reads it; both can only stand in string, template or regular-expression text, where the
// escaped form means the same.
export function escapeInlineScript(code) {
    return code.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '\\x3C!--');
}

// The bundled page script, or an empty one (with a warning) while the engine has no entry yet.
// With sourcemap the script carries its map inline, naming the engine files it came from.
export async function bundlePage(page, songs, hits, { sourcemap = false } = {}) {
    if (!existsSync(ENTRY)) {
        warn(`${ENTRY} missing: page ${page.id} carries no script`);
        return '';
    }
    const result = await esbuild.build({
        absWorkingDir: process.cwd(),
        entryPoints: [`./${ENTRY}`],
        bundle: true,
        format: 'iife',
        minify: true,
        sourcemap: sourcemap ? 'inline' : false,
        write: false,
        charset: 'utf8',
        target: 'es2020',
        legalComments: 'none',
        logLevel: 'silent',
        plugins: [pageDataPlugin(page, songs, hits)],
    });
    return escapeInlineScript(result.outputFiles[0].text.trimEnd());
}
