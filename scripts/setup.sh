#!/usr/bin/env bash
# Fresh Debian 12 machine: install the dependencies, build brovin, show it working.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target brovin
build/server/brovin/brovin --help
