#!/usr/bin/env bash
# Builds the authoring tool and regenerates every arena prefab and spot data file
# from tools/author/arenas/*.arena. Files of arenas no longer described are removed.
# The ArenaSpawner object for the level scenes is written to build/author/ArenaSpawner.json.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${ZELVAN_AUTHOR_BUILD:-$root/build/author}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVAN_TESTS=OFF >/dev/null
cmake --build "$build" --target zelvan-author -j "${JOBS:-$(nproc)}"
"$build/tools/author/zelvan-author" --assets "$root/assets" --clean \
  --spawner "$build/ArenaSpawner.json" "$root/tools/author/arenas"
# The screens' canvases, the name tag, their pictograms and the nickname lists.
python3 "$root/tools/author/ui/make_ui_prefabs.py"
python3 "$root/tools/author/ui/make_end_canvas.py"
python3 "$root/tools/author/ui/make_sprites.py"
python3 "$root/tools/author/nicknames/make_nicknames.py"
