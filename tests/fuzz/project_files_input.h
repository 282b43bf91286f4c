#pragma once
// One input of project_files_fuzz and what it reads to. The first byte picks
// the reader (its low six bits modulo 5), whether the song plays in song mode
// (bit 7) and whether the instrument preview is rendered (bit 6); the rest is
// the text of one file, or of one record of it. The fuzz target and its seed
// writer both go through here, so a seed reaches the reader it is written for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "project/project_files.h"

enum class FuzzReader : uint8_t { Bank, Track, Project, OneInstrument, OneOscillator };
inline constexpr size_t FUZZ_READERS = 5;
inline constexpr std::array<std::string_view, FUZZ_READERS> FUZZ_READER_NAMES = {
    "instrument bank", "song (track.json)", "settings", "one instrument", "one oscillator"};

inline constexpr uint8_t FUZZ_SONG_MODE = 0x80;
inline constexpr uint8_t FUZZ_PREVIEW = 0x40;

struct FuzzInput {
  FuzzReader reader = FuzzReader::Bank;
  bool song_mode = false;
  bool preview = false;
  std::string_view text;
};

// The bytes of an input; `flags` is FUZZ_SONG_MODE and FUZZ_PREVIEW or none.
std::string encode_fuzz_input(FuzzReader reader, uint8_t flags, std::string_view text);
// None for an empty input.
std::optional<FuzzInput> decode_fuzz_input(const uint8_t* data, size_t size);

// The player's instruments, song and settings, as a load would bring them.
LoadedProject project_of(const SidPlayer& player);
bool same_project(const LoadedProject& a, const LoadedProject& b);

// `base` with the input's text read over the part its reader reads; none
// when the text is refused or the settings would be refused by a load.
std::optional<LoadedProject> read_fuzz_input(const FuzzInput& input, LoadedProject base);
