#!/usr/bin/env bash
# The doors between floors go one way: the game floor never includes SDL, GL,
# EGL, Bullet or Recast headers, and the engine floor's public headers don't
# either (library headers stay inside .cpp files and private folders).
set -euo pipefail
root=${1:?source root}
cd "$root"
pattern='#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|GL/|GLES|epoxy/|EGL/|bt[A-Z]|Bullet|LinearMath/|Recast|Detour|DetourCrowd|stb_)'
fail=0
game=(frame persistence flow player goods commerce automation battle ui services app)
for d in "${game[@]}"; do
  [[ -d $d ]] || continue
  if grep -rEn "$pattern" "$d" --include='*.h' --include='*.cpp'; then
    echo "game floor folder $d includes a library header (above)"; fail=1
  fi
done
# Public headers of the engine floor: every .h outside private folders.
while IFS= read -r h; do
  if grep -En "$pattern" "$h"; then echo "public header $h includes a library header"; fail=1; fi
done < <(find platform -name '*.h' -not -path '*/gl/*' -not -path '*/internal/*' -not -name '*_impl.h')
# The scene core knows nothing of physics, rendering or audio.
if grep -rEn '#[[:space:]]*include[[:space:]]*"platform/(physics|render|audio|nav)/' platform/scene platform/core platform/reflect platform/routine; then
  echo "the scene core includes a system module (above)"; fail=1
fi
# A game folder's library registers itself (gulch_game_library): a plain
# add_library would not be linked whole and its types would be unknown.
for d in "${game[@]}"; do
  [[ $d != app && -f $d/CMakeLists.txt ]] || continue
  if grep -En '^[[:space:]]*add_library[[:space:]]*\(' "$d/CMakeLists.txt"; then
    echo "game folder $d builds its library with add_library; use gulch_game_library"; fail=1
  fi
done
[[ $fail == 0 ]] && echo "floors: ok"
exit $fail
