#pragma once
// Shared by the tests of this folder: a player without an audio device, and
// the bytes of a file as they are on the disk.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/sid_player.h"

namespace project_test {

inline std::unique_ptr<SidPlayer> make_player() {
  return std::make_unique<SidPlayer>(AudioDevice{}, AudioFormat{44100, 2, SampleFormat::F32}, uint8_t{1},
                                     uint8_t{0}, true, 0.2);
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace project_test
