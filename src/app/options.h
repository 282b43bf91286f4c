#pragma once
// The command line.

#include <cstdint>
#include <iosfwd>
#include <variant>

// The shortest audio block, in ms: a shorter one asked for gives this.
inline constexpr int32_t MIN_BLOCK_MS = 200;
// The longest audio block that may be asked for, in ms: the player keeps
// three blocks of samples, and this keeps them at a few MB each.
inline constexpr int32_t MAX_BUFFERSIZE_MS = 10000;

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
// parser has written its text (a refusal as one line) and the result is the
// exit status: 0 after the help, 1 after a refusal.
std::variant<Options, int> parse_options(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err);

// The audio block length in seconds: never shorter than MIN_BLOCK_MS.
double block_seconds(const Options& options);
// The OpenGL context's multisampling sample count; 0 for none.
uint16_t multisample_count(const Options& options);
