#pragma once
// The error that save, load and export return to the GUI: one line of text
// naming what failed and why.

#include <string>

using ErrorText = std::string;
