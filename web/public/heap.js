// Strings handed to the engine module: each copied to the module's heap for the
// call, freed after it (the data files are too big for the stack that ccall would
// use). Shared by the page, the Node play runner and the module's tests.

// Calls `use` with a heap pointer per string of `strings` and answers what it answers.
export function withHeapStrings(mod, strings, use) {
  const ptrs = strings.map((s) => {
    const n = mod.lengthBytesUTF8(s) + 1;
    const p = mod._malloc(n);
    mod.stringToUTF8(s, p, n);
    return p;
  });
  try {
    return use(...ptrs);
  } finally {
    for (const p of ptrs) mod._free(p);
  }
}

// Calls export `fn` (its name, e.g. '_ktq_click') with string arguments.
export function callWithStrings(mod, fn, ...strings) {
  return withHeapStrings(mod, strings, (...ptrs) => mod[fn](...ptrs));
}
