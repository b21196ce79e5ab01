#pragma once

#include <cstdint>

// How the chaos amount perturbs the drum map: a fresh jitter on every step (Zelt) or one
// perturbation per instrument per pattern cycle (Hardware). The values are stored as they stand.
enum class ChaosType : int32_t
{
    Zelt = 0,
    Hardware = 1
};
