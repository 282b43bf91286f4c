#pragma once
// The command line.

#include <cstdint>
#include <iosfwd>
#include <variant>

struct Options {
  uint8_t sidmodel = 1;    // 0 MOS 6581, 1 MOS 8580
  uint8_t resampling = 0;  // 0 fast, 1 interpolate, 2 resample, 3 resample_fast
  bool filter = true;
  int32_t buffersize = 20;  // audio block length, ms
  bool vsync = false;
  bool multisampling_on = true;
  uint16_t multisampling = 4;
};

// Parses the command line. After -h/--help or a bad option or value the
// parser has written its text and the result is the exit status.
std::variant<Options, int> parse_options(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err);

// The audio block length in seconds: never shorter than 0.2 s.
double block_seconds(const Options& options);
// The OpenGL context's multisampling sample count; 0 for none.
uint16_t multisample_count(const Options& options);
