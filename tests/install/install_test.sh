#!/usr/bin/env bash
# install_test.sh BUILD_DIR: `cmake --install` of the game's component into a fresh prefix,
# then packaging/check-installed on it.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" --component game > /dev/null
"$source_dir/packaging/check-installed" "$prefix"
