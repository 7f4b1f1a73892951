// Where the page reads each frame number (ktq_frame_numbers: the doubles of the
// clock, the camera, the lights, the listener and the characters' and weapon
// models' poses that change in nearly every frame), which JSON sections come only when
// something happened, and the reading of one frame: the JSON sections the module
// sent (those that changed) plus those numbers, merged into what the page kept of
// the frames before. The module's own definition
// (app/FrameNumbers.h, FrameNumbersLayout) is handed to the page at boot
// (ktq_frame_layout); a module whose layout differs is refused with a message.
// Depends on nothing (the module's exports and heap in, plain objects out).

const CHARACTER = Object.freeze({
  id: 0, position: 1, rotation: 4, speed: 8, mode: 9, sees: 10, attack: 11, fired: 12, hp: 13, dead: 14, stride: 15,
});
const MODEL = Object.freeze({ id: 0, position: 1, rotation: 4, scale: 8, stride: 9 });
const LIGHT = Object.freeze({
  id: 0, kind: 1, position: 2, direction: 5, color: 8, intensity: 12, range: 13, spotAngle: 14, stride: 15,
});

export const FRAME_LAYOUT = Object.freeze({
  time: 0,
  timeScale: 1,
  meshCount: 2,
  cameraFound: 3,
  cameraPosition: 4, // x, y, z
  cameraRotation: 7, // x, y, z, w
  cameraFov: 11,
  cameraNear: 12,
  cameraFar: 13,
  cameraBackground: 14, // r, g, b, a
  cameraOrthographic: 18,
  cameraOrthographicSize: 19,
  listenerVolume: 20,
  listenerPaused: 21,
  listenerFound: 22,
  listenerPosition: 23,
  listenerForward: 26,
  characterTime: 29,
  characterCount: 30,
  modelCount: 31,
  lightCount: 32,
  playerFound: 33,
  playerPosition: 34,
  header: 37, // then the characters, the models and the lights
  character: CHARACTER,
  model: MODEL,
  light: LIGHT,
  modes: Object.freeze(['patrol', 'chase', 'attack', 'idle']),
  lightKinds: Object.freeze(['Directional', 'Point', 'Spot', 'Ambient']),
  // JSON sections a frame has only when something happened in it (read as empty
  // when left out, never kept): the shots go into the shooter section, the
  // player's hits and hurts into the player section, as they were read before.
  eventSections: Object.freeze(['shots', 'playerHits', 'sounds', 'toasts']),
});

function differences(page, module, at, out) {
  const keys = new Set([...Object.keys(page), ...Object.keys(module && typeof module === 'object' ? module : {})]);
  for (const k of keys) {
    const a = page[k];
    const b = module && typeof module === 'object' ? module[k] : undefined;
    if (a && typeof a === 'object' && b && typeof b === 'object') differences(a, b, `${at}${k}.`, out);
    else if (a !== b) out.push(`${at}${k}: module ${JSON.stringify(b)}, page ${JSON.stringify(a)}`);
  }
  return out;
}

// null when `moduleLayout` (the module's JSON) is the page's layout, else what differs.
export function frameLayoutMismatch(moduleLayout) {
  if (!moduleLayout || typeof moduleLayout !== 'object') return 'the module gave no frame layout';
  const diffs = differences(FRAME_LAYOUT, moduleLayout, '', []);
  return diffs.length ? `the frame numbers' layout differs (${diffs.join('; ')})` : null;
}

// Vectors straight from the heap's doubles (no typed-array view per value), into
// the array kept from the last frame when there is one.
const vec3 = (n, at, out) => {
  if (!out) return [n[at], n[at + 1], n[at + 2]];
  out[0] = n[at];
  out[1] = n[at + 1];
  out[2] = n[at + 2];
  return out;
};
const vec4 = (n, at, out) => {
  if (!out) return [n[at], n[at + 1], n[at + 2], n[at + 3]];
  out[0] = n[at];
  out[1] = n[at + 1];
  out[2] = n[at + 2];
  out[3] = n[at + 3];
  return out;
};

// The frame numbers `n` (a Float64Array of the module's heap) as the page's frame
// objects: time, timeScale, the camera, lights and mesh count (under render), the
// listener, the characters' poses ({time, list}) and the weapon models' poses.
// With `into` (what this answered for the frame before), its objects and arrays are
// written again in place instead of made anew: the page reads one frame in every
// animation frame, and the garbage of a new set each time made the browser collect
// it in the middle of frames. Nothing the page keeps holds them past a frame.
export function decodeFrameNumbers(n, into = null) {
  const L = FRAME_LAYOUT;
  const C = L.character;
  const M = L.model;
  const G = L.light;
  const out = into || { characters: { time: 0, list: [] }, models: [], lights: [] };
  const found = n[L.listenerFound] === 1;
  // A new listener when it comes or goes (its position and forward are there only
  // while there is one).
  let listener = into && ('position' in into.listener) === found ? into.listener : null;
  if (!listener) listener = found ? { volume: 0, paused: false, position: null, forward: null } : { volume: 0, paused: false };
  listener.volume = n[L.listenerVolume];
  listener.paused = n[L.listenerPaused] === 1;
  if (found) {
    listener.position = vec3(n, L.listenerPosition, listener.position);
    listener.forward = vec3(n, L.listenerForward, listener.forward);
  }
  out.listener = listener;
  let at = L.header;
  const list = out.characters.list;
  const characters = n[L.characterCount];
  list.length = Math.min(list.length, characters);
  for (let i = 0; i < characters; i++, at += C.stride) {
    const c = list[i] || (list[i] = { id: 0, p: null, q: null, speed: 0, mode: 'idle', sees: false, attack: false, fired: 0, hp: 0, dead: false });
    c.id = n[at + C.id];
    c.p = vec3(n, at + C.position, c.p);
    c.q = vec4(n, at + C.rotation, c.q);
    c.speed = n[at + C.speed];
    c.mode = L.modes[n[at + C.mode]] || 'idle';
    c.sees = n[at + C.sees] === 1;
    c.attack = n[at + C.attack] === 1;
    c.fired = n[at + C.fired];
    c.hp = n[at + C.hp];
    c.dead = n[at + C.dead] === 1;
  }
  out.characters.time = n[L.characterTime];
  const models = out.models;
  const modelCount = n[L.modelCount];
  models.length = Math.min(models.length, modelCount);
  for (let i = 0; i < modelCount; i++, at += M.stride) {
    const m = models[i] || (models[i] = { id: 0, p: null, q: null, scale: 1 });
    m.id = n[at + M.id];
    m.p = vec3(n, at + M.position, m.p);
    m.q = vec4(n, at + M.rotation, m.q);
    m.scale = n[at + M.scale];
  }
  const lights = out.lights;
  const lightCount = n[L.lightCount];
  lights.length = Math.min(lights.length, lightCount);
  for (let i = 0; i < lightCount; i++, at += G.stride) {
    const l = lights[i] || (lights[i] = {
      id: 0, kind: 'Point', position: null, direction: null, color: null, intensity: 0, range: 0, spotAngle: 0,
    });
    l.id = n[at + G.id];
    l.kind = L.lightKinds[n[at + G.kind]] || 'Point';
    l.position = vec3(n, at + G.position, l.position);
    l.direction = vec3(n, at + G.direction, l.direction);
    l.color = vec4(n, at + G.color, l.color);
    l.intensity = n[at + G.intensity];
    l.range = n[at + G.range];
    l.spotAngle = n[at + G.spotAngle];
  }
  out.time = n[L.time];
  out.timeScale = n[L.timeScale];
  out.meshCount = n[L.meshCount];
  const camera = out.camera || (out.camera = {
    found: false, position: null, rotation: null, fov: 0, near: 0, far: 0, background: null, orthographic: false, orthographicSize: 0,
  });
  camera.found = n[L.cameraFound] === 1;
  camera.position = vec3(n, L.cameraPosition, camera.position);
  camera.rotation = vec4(n, L.cameraRotation, camera.rotation);
  camera.fov = n[L.cameraFov];
  camera.near = n[L.cameraNear];
  camera.far = n[L.cameraFar];
  camera.background = vec4(n, L.cameraBackground, camera.background);
  camera.orthographic = n[L.cameraOrthographic] === 1;
  camera.orthographicSize = n[L.cameraOrthographicSize];
  out.playerPosition = n[L.playerFound] === 1 ? vec3(n, L.playerPosition, out.playerPosition) : null;
  return out;
}

// The widget list brought up to date with the changes the module sent
// (app/PageFrame's "ui" section, eng::WidgetChanges): the removed widgets taken
// out by their index in the last list, a place opened at each added index, then
// each [index, widget] written. Widgets that did not change are the same objects
// as in `list`. `full` replaces the list. Null when the changes do not fit `list`.
export function applyWidgetChanges(list, changes) {
  if (changes.full) return Array.isArray(changes.widgets) ? changes.widgets : null;
  const removed = changes.removed || [];
  const out = [];
  let r = 0;
  for (let i = 0; i < list.length; i++) {
    if (r < removed.length && removed[r] === i) r += 1;
    else out.push(list[i]);
  }
  if (r !== removed.length) return null;
  for (const at of changes.added || []) {
    if (!(at <= out.length)) return null;
    out.splice(at, 0, null);
  }
  for (const [at, w] of changes.set || []) {
    if (!(at < out.length)) return null;
    out[at] = w;
  }
  if (out.length !== changes.count || out.includes(null)) return null;
  return out;
}

// The UI kept ({widgets, screens}) with the module's changes ({widgets: changes,
// screens: the whole list}, each only when it changed) applied; null when they
// do not fit.
export function applyUiChanges(kept, changes) {
  let widgets = (kept && kept.widgets) || [];
  if (changes.widgets) {
    widgets = applyWidgetChanges(widgets, changes.widgets);
    if (!widgets) return null;
  }
  return { widgets, screens: changes.screens || (kept && kept.screens) || [] };
}

// The weapon models' looks by id, for the modelLooks section it was made of.
let lookIndex = null;
// What a frame without some event has of it (shared: nothing the page does adds to it).
const NONE = Object.freeze([]);
// The event sections that stay on the frame as they are (the shots and the
// player's hits go into the shooter and player sections).
const FRAME_EVENTS = FRAME_LAYOUT.eventSections.filter((name) => name !== 'shots' && name !== 'playerHits');
// The decoded numbers of each frame read, written again in place for the frame
// read after it (decodeFrameNumbers' `into`).
const decodedFor = new WeakMap();

// Builds the module's snapshot of the frame just stepped and reads it: `fresh` is
// the JSON sections sent (those that changed since the last call), `frame` the
// whole frame: what `kept` (the last frame read) had, the fresh sections over it,
// and the frame numbers, with each weapon model's pose joined to its look;
// `writeMs` the module's part of the time (building the snapshot), the rest is
// the page's reading.
export function readFrame(mod, kept = null) {
  const start = performance.now();
  const text = mod._ktq_frame();
  const writeMs = performance.now() - start;
  // Most frames change no section: the module answers "{}", read without
  // decoding or parsing text.
  const heap = mod.HEAPU8;
  const empty = heap[text] === 0x7b && heap[text + 1] === 0x7d && heap[text + 2] === 0;
  const fresh = empty ? {} : JSON.parse(mod.UTF8ToString(text));
  const at = mod._ktq_frame_numbers() >> 3;
  const view = mod.HEAPF64.subarray(at, at + mod._ktq_frame_number_count());
  const numbers = decodeFrameNumbers(view, (kept && decodedFor.get(kept)) || null);
  // The shots and the player's hits go into the shooter and player sections
  // below, never onto the frame itself (a property deleted from an object makes
  // every later read of it slow).
  const frame = Object.assign({}, kept);
  if (!empty) for (const name in fresh) if (name !== 'shots' && name !== 'playerHits') frame[name] = fresh[name];
  if (fresh.ui) {
    const ui = applyUiChanges(kept && kept.ui, fresh.ui);
    if (ui) {
      frame.ui = ui;
    } else {
      // Changes made against another list than the one kept (a frame read
      // elsewhere): keep the last list and have the whole sent next frame.
      frame.ui = (kept && kept.ui) || { widgets: [], screens: [] };
      if (mod._ktq_frame_full) mod._ktq_frame_full();
    }
  }
  for (let i = 0; i < FRAME_EVENTS.length; i++) frame[FRAME_EVENTS[i]] = fresh[FRAME_EVENTS[i]] || NONE;
  if (frame.shooter) {
    frame.shooter = { ...frame.shooter, shots: fresh.shots || NONE };
    if (frame.shooter.player && numbers.playerPosition) {
      frame.shooter.player = { ...frame.shooter.player, position: numbers.playerPosition };
    }
  }
  if (frame.player) {
    const hits = fresh.playerHits || {};
    frame.player = { ...frame.player, hits: hits.hits || NONE, damage: hits.damage || NONE };
  }
  frame.time = numbers.time;
  frame.timeScale = numbers.timeScale;
  frame.render = { ...frame.render, camera: numbers.camera, lights: numbers.lights, meshCount: numbers.meshCount };
  frame.listener = numbers.listener;
  frame.characters = numbers.characters;
  // The looks by id, made again only when another modelLooks section came.
  if (!lookIndex || lookIndex.of !== frame.modelLooks) {
    lookIndex = { of: frame.modelLooks, byId: new Map((frame.modelLooks || []).map((m) => [m.id, m])) };
  }
  const looks = lookIndex.byId;
  const models = [];
  for (const m of numbers.models) {
    const look = looks.get(m.id);
    if (look) models.push(Object.assign({}, look, m));
  }
  frame.models = models;
  decodedFor.set(frame, numbers);
  return { fresh, frame, writeMs };
}
