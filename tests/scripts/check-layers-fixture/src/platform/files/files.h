#pragma once
// A header of platform/files.
#include <string>
