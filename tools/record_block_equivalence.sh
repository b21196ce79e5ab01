#!/usr/bin/env bash
# Records the block equivalence fixture from the build in build/ (run it on the code whose
# output is the reference, before changing the block).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j8 --target processor_tests
ZELTVESK_RECORD_EQUIVALENCE=1 build/tests/processor_tests --gtest_filter='BlockEquivalence.*'
wc -l tests/processor/data/block_equivalence.txt
