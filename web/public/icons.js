// The page's icons: one set (Tabler, outline at one stroke weight, filled where a
// full shape reads better), inlined into the bundle at build time as SVG text, plus
// the game's logo. Each icon draws in currentColor and fills its box. Depends on
// nothing at run time (esbuild turns the .svg imports into strings).
import coin from '@tabler/icons/filled/coin.svg';
import gift from '@tabler/icons/outline/gift.svg';
import volume from '@tabler/icons/outline/volume.svg';
import volumeOff from '@tabler/icons/outline/volume-off.svg';
import lock from '@tabler/icons/filled/lock.svg';
import starFull from '@tabler/icons/filled/star.svg';
import starEmpty from '@tabler/icons/outline/star.svg';
import settings from '@tabler/icons/outline/settings.svg';
import pause from '@tabler/icons/filled/player-pause.svg';
import back from '@tabler/icons/outline/arrow-left.svg';
import chevronLeft from '@tabler/icons/outline/chevron-left.svg';
import chevronRight from '@tabler/icons/outline/chevron-right.svg';
import reload from '@tabler/icons/outline/reload.svg';
import swap from '@tabler/icons/outline/arrows-exchange.svg';
import check from '@tabler/icons/outline/check.svg';
import close from '@tabler/icons/outline/x.svg';
import heart from '@tabler/icons/filled/heart.svg';
import rotate from '@tabler/icons/outline/device-mobile-rotated.svg';
import bolt from '@tabler/icons/filled/bolt.svg';
import trophy from '@tabler/icons/filled/trophy.svg';

// The set's files carry a 24 px size; here the box decides.
const fit = (svg) => svg.replace(/\s(width|height)="24"/g, ' $1="100%"').replace(/\sclass="[^"]*"/, ' aria-hidden="true" focusable="false"');

// The logo: a shield with a cross-hair and the game's letters, in the HUD's colours.
const logo = `<svg viewBox="0 0 120 120" width="100%" height="100%" aria-hidden="true" focusable="false">
<defs><linearGradient id="ktq-logo-g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3f4a2a"/><stop offset="1" stop-color="#1f2616"/></linearGradient></defs>
<path d="M60 6 L108 22 V58 C108 86 88 104 60 114 C32 104 12 86 12 58 V22 Z" fill="url(#ktq-logo-g)" stroke="#e0b020" stroke-width="5"/>
<circle cx="60" cy="54" r="26" fill="none" stroke="#e0b020" stroke-width="5"/>
<path d="M60 20 V40 M60 68 V88 M26 54 H46 M74 54 H94" stroke="#e0b020" stroke-width="5" stroke-linecap="round"/>
<circle cx="60" cy="54" r="5" fill="#ff4a3d"/>
<text x="60" y="104" text-anchor="middle" font-family="Russo One, sans-serif" font-size="20" fill="#f4f1e8">KTQ</text>
</svg>`;

// A cross-hair of four ticks and a dot, coloured by the game (red on a target).
const crosshair = `<svg viewBox="0 0 64 64" width="100%" height="100%" aria-hidden="true" focusable="false" fill="none" stroke="currentColor" stroke-width="4" stroke-linecap="round">
<path d="M32 6 V22 M32 42 V58 M6 32 H22 M42 32 H58"/><circle cx="32" cy="32" r="2.5" fill="currentColor" stroke="none"/></svg>`;

export const ICONS = {
  coin: fit(coin), gift: fit(gift), volume: fit(volume), volumeOff: fit(volumeOff), lock: fit(lock),
  starFull: fit(starFull), starEmpty: fit(starEmpty), settings: fit(settings), pause: fit(pause), back: fit(back),
  chevronLeft: fit(chevronLeft), chevronRight: fit(chevronRight), reload: fit(reload), swap: fit(swap),
  check: fit(check), close: fit(close), heart: fit(heart), rotate: fit(rotate), bolt: fit(bolt),
  trophy: fit(trophy), logo, crosshair,
};

// Sprites of the game's data drawn as icons instead, with the colour each has when the
// data leaves it white (a tint other than white is the game's and wins).
export const SPRITE_ICONS = {
  'sprites/ui/coin.png': { icon: 'coin', color: '#e0a526' },
  'sprites/ui/gift.png': { icon: 'gift', color: '#ffcf5a' },
  'sprites/ui/sound_on.png': { icon: 'volume', color: '#f4f1e8' },
  'sprites/ui/sound_off.png': { icon: 'volumeOff', color: '#f4f1e8' },
  'sprites/ui/lock.png': { icon: 'lock', color: '#f4f1e8' },
  'sprites/ui/star_on.png': { icon: 'starFull', color: '#ffc83d' },
  'sprites/ui/star_off.png': { icon: 'starEmpty', color: '#ffffff80' },
  'sprites/ui/tick.png': { icon: 'check', color: '#4ade80' },
  'sprites/ui/logo.png': { icon: 'logo', color: null },
  'sprites/ui/crosshair.png': { icon: 'crosshair', color: '#ffffff' },
};

// Label texts of buttons that read better as an icon (the text stays the accessible name).
export const TEXT_ICONS = { '<': 'chevronLeft', '>': 'chevronRight', II: 'pause', X: 'close' };
