#!/usr/bin/env bash
# Installs what is missing, builds the standalone program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target CorvaneZeltVesk_Standalone -j"$(nproc)"
exec "build/CorvaneZeltVesk_artefacts/Release/Standalone/Corvane Zelt Vesk" "$@"
