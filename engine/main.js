// Bundle entry: the page's data goes to the boot sequence, nothing else imports it.
import page from 'veloxa:page';
import hits from 'veloxa:hits';
import { boot } from './core/boot.js';

boot(page, hits);
