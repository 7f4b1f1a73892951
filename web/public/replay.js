// Replays in the page: the module records every play from boot (the seed, the
// store at boot, each frame's time and input; see tools/Replay.h) together with
// its trace. "Save replay" in the settings panel and on the pause overlay
// downloads the recording as a .ktqreplay file, "Save trace" (settings) the trace `ktq play --replay FILE --trace -`
// gives for it, for a bug report that reproduces what happened. Adds
// replay(), trace() and replayFrames() to the test hook.
// Depends on the module's ktq_replay_* and ktq_trace exports.

// The bytes of the recording so far (a copy).
export function replayBytes(mod) {
  const at = mod._ktq_replay_save();
  return mod.HEAPU8.slice(at, at + mod._ktq_replay_size());
}

export function traceText(mod) {
  return mod.UTF8ToString(mod._ktq_trace());
}

function download(name, data, type) {
  const url = URL.createObjectURL(new Blob([data], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// "ktq-2027-01-03T03-20-00" for the files of this moment.
function stamp() {
  return `ktq-${new Date().toISOString().slice(0, 19).replace(/:/g, '-')}`;
}

function button(row, label, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = label;
  // The pause overlay resumes on a click anywhere: this one is not for it.
  for (const type of ['click', 'pointerdown']) b.addEventListener(type, (e) => e.stopPropagation());
  b.addEventListener('click', onClick);
  row.append(b);
  return b;
}

export function installReplay(mod, hook) {
  hook.replay = () => replayBytes(mod);
  hook.trace = () => traceText(mod);
  hook.replayFrames = () => mod._ktq_replay_frames();
  hook.replayRecording = () => mod._ktq_replay_recording() === 1;
  const saveReplay = () => download(`${stamp()}.ktqreplay`, replayBytes(mod), 'application/octet-stream');
  const saveTrace = () => download(`${stamp()}.trace.jsonl`, traceText(mod), 'application/x-ndjson');
  // In the gear panel, and on the pause overlay.
  // The row goes before the panel's close button, wherever the panel nests it.
  const close = document.querySelector('#settings .close');
  const panel = close ? close.parentNode : document.getElementById('settings');
  if (panel) {
    const row = document.createElement('div');
    row.className = 'replay';
    button(row, 'Save replay', saveReplay);
    button(row, 'Save trace', saveTrace);
    panel.insertBefore(row, close);
  }
  const pause = document.getElementById('pause');
  if (pause) {
    const row = document.createElement('div');
    row.className = 'replay';
    row.style.cssText = 'position: absolute; bottom: 18%; left: 0; right: 0; text-align: center;';
    button(row, 'Save replay', saveReplay);
    pause.append(row);
  }
}
