#!/usr/bin/env bash
# The layer check passes on the real tree and fails, naming file and line, on each kind of bad include.
set -euo pipefail
ROOT="$1"
CHECK="$ROOT/scripts/check-layers"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$CHECK" "$ROOT" >/dev/null || { echo "the real tree fails the layer check"; exit 1; }

# file to append to | include line | text the report must contain
cases=(
  'src/core/components.h|#include "ui/view_state.h"|src/core/components.h:LINE: core/ includes ui/view_state.h'
  'src/world/tile_map.cpp|#include "names/name_gen.h"|'
  'src/names/name_gen.cpp|#include "world/world_state.h"|src/names/name_gen.cpp:LINE: names/ includes world/world_state.h'
  'src/arena/fight/fight.cpp|#include "ui/message_log.h"|src/arena/fight/fight.cpp:LINE: arena/ includes ui/message_log.h'
  'src/arena/report/statistics.cpp|#include "arena/transport/ledger.h"|src/arena/report/statistics.cpp:LINE: arena/report/ includes arena/transport/ledger.h, but arena/transport/ is not below arena/report/'
  'src/arena/fight/fight_record.h|#include "arena/commands/options.h"|src/arena/fight/fight_record.h:LINE: arena/fight/ includes arena/commands/options.h'
  'src/arena/evaluation/evaluation.cpp|#include "arena/stray.h"|src/arena/evaluation/evaluation.cpp:LINE: arena/ includes arena/stray.h, which is in no room of arena/'
  'src/arena/commands/options.cpp|#include "arena/fight/fight.h"|'
  'src/arena/tune/parameters.cpp|#include "arena/evaluation/job.h"|src/arena/tune/parameters.cpp:LINE: arena/tune/ includes arena/evaluation/job.h, but arena/evaluation/ is not below arena/tune/'
  'src/arena/commands/tune_command.cpp|#include "arena/tune/parameters.h"|'
  'src/worldgen/cave_generator.cpp|#include "pathfinding/path_queries.h"|src/worldgen/cave_generator.cpp:LINE: worldgen/ includes pathfinding/path_queries.h'
  'lib/ecs/kelvaro_ecs/entity.hpp|#include "core/events.h"|lib/ecs/kelvaro_ecs/entity.hpp:LINE: lib/ includes core/events.h'
  # Headers of the window: only the folders that draw, and the one header of the value types.
  'src/combat/tile_movement.cpp|#include <raylib.h>|src/combat/tile_movement.cpp:LINE: combat/ includes raylib.h, a header of the window'
  'src/arena/fight/fight.cpp|#include <imgui.h>|src/arena/fight/fight.cpp:LINE: arena/ includes imgui.h, a header of the window'
  'src/content/colors.cpp|#include <GL/gl.h>|src/content/colors.cpp:LINE: content/ includes GL/gl.h'
  'src/sim/simulation.cpp|#include <X11/Xlib.h>|src/sim/simulation.cpp:LINE: sim/ includes X11/Xlib.h'
  'src/world/tile_map.h|#include <GLFW/glfw3.h>|src/world/tile_map.h:LINE: world/ includes GLFW/glfw3.h'
  'src/core/raylib_types.h|#include <rlgl.h>|src/core/raylib_types.h:LINE: core/ includes rlgl.h'
  'lib/stats/kelvaro_stats/intervals.h|#include <raymath.h>|lib/stats/kelvaro_stats/intervals.h:LINE: lib/stats/ includes raymath.h'
  'src/core/raylib_types.h|#include <raylib.h>|'
  'src/ui/world_render.cpp|#include <rlgl.h>|'
  'src/app/frame_loop.cpp|#include <GLFW/glfw3.h>|'
  'lib/gui_bindings/text_layout.cpp|#include <imgui_internal.h>|'
  'src/content/font_file.cpp|#include <stb/stb_truetype.h>|'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  rm -rf "$WORK/tree" && mkdir "$WORK/tree" && cp -r "$ROOT/src" "$ROOT/lib" "$WORK/tree/"
  echo "$include" >>"$WORK/tree/$file"
  line=$(wc -l <"$WORK/tree/$file")
  set +e
  out=$("$CHECK" "$WORK/tree" 2>&1)
  status=$?
  set -e
  if [ -z "$expected" ]; then
    [ $status -eq 0 ] || { echo "a downward include was refused: $file: $out"; exit 1; }
    continue
  fi
  [ $status -eq 1 ] || { echo "$include in $file passed the check"; exit 1; }
  grep -qF "${expected//LINE/$line}" <<<"$out" || { echo "report for $file does not name it: $out"; exit 1; }
done

rm -rf "$WORK/tree" && mkdir -p "$WORK/tree" && cp -r "$ROOT/src" "$ROOT/lib" "$WORK/tree/" && mkdir "$WORK/tree/src/gadgets"
if "$CHECK" "$WORK/tree" >/dev/null 2>&1; then echo "a folder without a layer passed"; exit 1; fi
rm -rf "$WORK/tree" && mkdir -p "$WORK/tree" && cp -r "$ROOT/src" "$ROOT/lib" "$WORK/tree/" && touch "$WORK/tree/src/arena/stray.cpp"
if "$CHECK" "$WORK/tree" >/dev/null 2>&1; then echo "a file of arena/ outside its rooms passed"; exit 1; fi
echo "check_layers: ok"
