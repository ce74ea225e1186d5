// One lint configuration for the page engine and the Node.js tooling, tests and benchmarks.
import js from '@eslint/js';
import globals from 'globals';

export default [
    { ignores: ['build/**', 'node_modules/**'] },
    js.configs.recommended,
    {
        files: ['engine/**/*.js'],
        languageOptions: { sourceType: 'module', globals: globals.browser },
    },
    {
        files: ['tools/**/*.mjs', 'tests/**/*.mjs', 'bench/**/*.mjs', 'scripts/**/*.mjs', 'eslint.config.js'],
        languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
    },
    {
        rules: {
            'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
        },
    },
];
