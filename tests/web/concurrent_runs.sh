#!/usr/bin/env bash
# Two runs of scripts/web at once, from two clones of this repository's committed state,
# with one empty libraries cache: one builds the web libraries while the other waits for
# its lock, and both end with a site that plays in the browser. Slow (a cold build of the
# libraries, a few minutes), so not part of scripts/test: run it after changing how
# scripts/web builds or installs the libraries.
#   tests/web/concurrent_runs.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

for n in 1 2; do git clone -q "$root" "$work/clone$n"; done
export TAMBRIK_WEB_CACHE="$work/cache"
for n in 1 2; do
  (cd "$work/clone$n" && scripts/web > "$work/run$n.log" 2>&1) &
  pids+=($!)
done
failed=0
for n in 1 2; do
  if ! wait "${pids[$((n - 1))]}"; then
    echo "run $n failed:" >&2
    tail -20 "$work/run$n.log" >&2
    failed=1
  fi
done
pids=()
[ "$failed" = 0 ] || exit 1

built="$(cat "$work"/run*.log | grep -c '^web libraries built in' || true)"
waited="$(cat "$work"/run*.log | grep -c '^Waiting for another run' || true)"
left="$(find "$work/cache" -maxdepth 1 -name '.build-*' | wc -l)"
echo "libraries built: $built time(s); a run waited: $waited time(s); build folders left: $left"
[ "$built" = 1 ] && [ "$waited" = 1 ] && [ "$left" = 0 ] || exit 1

(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
for n in 1 2; do
  TAMBRIK_SITE="$work/clone$n/build/web/site" node --test \
    --test-name-pattern='the canvas fills the phone|each file once' "$root/tests/web/phone.test.js"
done
