#pragma once
// Only player.cpp opens this, after engine/track.h: the compiler skips the
// include, which is judged all the same.
#include "../engine/track.h"
