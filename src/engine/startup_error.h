#pragma once
// A failure that stops the program at start-up; main prints what() and exits.

#include <stdexcept>

struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
