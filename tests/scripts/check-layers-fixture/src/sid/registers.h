#pragma once
// A header of sid.
#include <cstdint>
