#!/usr/bin/env bash
# Fails when a file reaches into a library's detail/ through a public include root. A library's internal
# headers are included as "detail/...": that resolves only from the library's own folder or through a
# private include path that CMake grants by name (a test's INTERNALS, a benchmark's internals), so the
# build refuses the rest. What the build cannot refuse is a path through src/ or the project root
# ("platform/report/detail/band_renderer.h", "../forms/detail/..."): that is what this check finds.
# Usage: check-doors.sh [tree] (default: this repository).
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"
folders=()
for folder in src host tools tests bench; do
  [[ -d $folder ]] && folders+=("$folder")
done
# An include path with a detail/ that is not its first part, or one that climbs with "..".
if grep -rnE --include='*.h' --include='*.cpp' --include='*.c' \
     '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/detail/|detail/[^">]*\.\./)' "${folders[@]}"; then
  echo "check-doors: the includes above reach into another library's detail/; include its public header," >&2
  echo "or, for a test or benchmark of those internals, grant the library's private path in CMake." >&2
  exit 1
fi
