#pragma once

#include <cstdint>

// The topographic drum map, compiled in from the shared data at configure time.
// Node n occupies bytes 96 * n .. 96 * n + 95; instrument k (0 bd, 1 sn, 2 hh) the 32 step
// levels from 32 * k within it.
constexpr int drumMapNodeCount = 25;
constexpr int drumMapSteps = 32;
constexpr int drumMapInstruments = 3;

extern const uint8_t drumMapNodes[drumMapNodeCount * drumMapInstruments * drumMapSteps];

// The node at each grid corner: row = x cell (x >> 6), column = y cell (y >> 6).
extern const uint8_t drumMapNodeIndex[5][5];
