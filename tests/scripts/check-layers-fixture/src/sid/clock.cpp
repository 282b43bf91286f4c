#include "sid/chip.h"
// engine's folder is not on this layer's include path: a header the compiler
// cannot find must not pass.
#include "engine/instrument.h"
