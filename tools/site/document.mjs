// Assembles one page document from the skeleton, the screen partials, the style sheet, the head
// data, the chart blocks and the bundled script.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

// Overlay screens in document order.
export const SCREENS = [
    'home',
    'select',
    'trans',
    'guide',
    'pause',
    'result',
    'settings',
    'calibrate',
    'about',
    'workshop',
];

// Style sources in cascade order: tokens and frame first, screen sheets after, the responsive
// rules late so they override, and the hidden rule last.
export const STYLES = [
    'base.css',
    'card.css',
    'buttons.css',
    'home.css',
    'select.css',
    'trans.css',
    'guide.css',
    'result.css',
    'pause.css',
    'settings.css',
    'calibrate.css',
    'workshop.css',
    'toast.css',
    'responsive.css',
    'focus.css',
    'scale.css',
    'hidden.css',
];

// Keeps the <!--hub-->…<!--/hub--> or <!--pack-->…<!--/pack--> sections that apply to the page
// and drops the others, so one partial serves both kinds of page.
export function selectSections(html, hub) {
    const keep = hub ? 'hub' : 'pack';
    return html.replace(/<!--(hub|pack)-->([\s\S]*?)<!--\/\1-->/g, (_, kind, body) => (kind === keep ? body : ''));
}

// Chart text for a text/plain block: "<" only occurs inside JSON strings, where its \u escape
// reads the same, so no "</script" or "<!--" can reach the parser.
export function chartBlock(blockId, json) {
    return `<script type="text/plain" id="${blockId}">${json.replace(/</g, '\\u003c')}</script>`;
}

export function readScreens() {
    return SCREENS.map((name) => readFileSync(join('site/page/screens', `${name}.html`), 'utf8'));
}

export function readStyle() {
    return STYLES.map((name) => readFileSync(join('site/style', name), 'utf8')).join('\n');
}

function iconLinks({ icon128, icon180 }) {
    return [
        icon128 && `<link rel="icon" type="image/png" sizes="128x128" href="${icon128}">`,
        icon180 && `<link rel="apple-touch-icon" sizes="180x180" href="${icon180}">`,
    ]
        .filter(Boolean)
        .join('\n');
}

// Fills the skeleton's {{name}} slots in one pass, so inserted text is never scanned again.
export function fillSlots(template, slots) {
    return template.replace(/\{\{(\w+)\}\}/g, (whole, name) => {
        if (!(name in slots)) throw new Error(`page skeleton names an unknown slot ${whole}`);
        return slots[name];
    });
}

export function pageDocument({ page, skeleton, screens, style, icons, blocks, script }) {
    return fillSlots(selectSections(skeleton, page.hub), {
        icons: iconLinks(icons),
        style,
        screens: screens
            .map((html) => selectSections(html, page.hub).trim())
            .filter(Boolean)
            .join('\n'),
        blocks: blocks.map(({ id, json }) => chartBlock(id, json)).join('\n'),
        script,
    });
}
