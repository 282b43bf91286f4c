#pragma once
// The per-model constants of the two chips, each defined in its model's own file.

#include "sid/sid.h"

SidModelTraits sid_traits_6581();
SidModelTraits sid_traits_8580();
