#pragma once
// A header named .hh reaching a higher layer.
#include <cstdint>
#include "../project/project_files.h"
