#!/usr/bin/env bash
# The whole suite of the sanitizer build. Mesa's GL driver is loaded for the run of
# each test: a driver unloaded at window close leaves its allocations behind a library
# that is gone, which LeakSanitizer reports as leaks of an unknown module, matching
# no suppression. Kept loaded, they are the driver's until exit, as in any program.
set -euo pipefail
cd "$(dirname "$0")/../.."
driver="$(find /usr/lib /usr/lib64 -path '*/dri/swrast_dri.so' 2>/dev/null | head -n 1 || true)"
if [ -n "$driver" ]; then
  gl="$(dirname "$(dirname "$driver")")"
  preload="$driver"
  for lib in libGLX_mesa.so.0 libGL.so.1; do
    if [ -e "$gl/$lib" ]; then preload="$preload:$gl/$lib"; fi
  done
  export LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}"
fi
exec ctest --preset sanitize -j "${JOBS:-$(nproc)}"
