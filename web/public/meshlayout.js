// Where the page reads each value of a packed mesh (ktq_meshes): the offsets the
// 3D view uses. The module's own definition (engine/render's PackedMeshLayout) is
// handed to the page at boot (ktq_mesh_layout); a module whose layout differs is
// refused with a message rather than drawn as garbage.
export const MESH_LAYOUT = Object.freeze({
  floats: 24, // values per mesh
  id: 0,
  shape: 1,
  matrix: 2, // 16 values, column-major
  color: 18, // r, g, b, a
  emission: 22,
  castShadows: 23, // 0 or 1
});

export const PACKED_MESH_FLOATS = MESH_LAYOUT.floats;

// null when `moduleLayout` (the module's JSON) is the page's layout, else what differs.
export function meshLayoutMismatch(moduleLayout) {
  if (!moduleLayout || typeof moduleLayout !== 'object') return 'the module gave no mesh layout';
  const keys = new Set([...Object.keys(MESH_LAYOUT), ...Object.keys(moduleLayout)]);
  const diffs = [...keys].filter((k) => moduleLayout[k] !== MESH_LAYOUT[k])
    .map((k) => `${k}: module ${moduleLayout[k]}, page ${MESH_LAYOUT[k]}`);
  return diffs.length ? `the packed mesh layout differs (${diffs.join('; ')})` : null;
}
