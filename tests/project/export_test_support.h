#pragma once
// Shared by the export tests: a player without an audio device and a file's
// text (player_and_file_support.h), a private working folder (the export
// writes to "./ctk"), and an export run whose console output is captured.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/sid_player.h"
#include "player_and_file_support.h"
#include "project/export_asm.h"
#include "temp_working_folder.h"

namespace export_test {

using project_test::make_player;
using project_test::read_file;

// A pulse wave whose width sweeps, with vibrato: its registers change on
// nearly every tick.
inline Instrument pulse_sweep(double sweep_hz, double vibrato_hz) {
  Instrument i;
  i.wave_a = {4, 4, 4, 4};
  i.wave_b = {4, 4, 4, 4};
  i.pulsewidth_a[0] = 0.2;
  i.pulsewidth_b[0] = 0.8;
  i.oscillators[3].waveform = Waveform::Triangle;
  i.oscillators[3].frequency = sweep_hz;
  i.vibrato[0] = 0.3;
  i.oscillators[1].waveform = Waveform::Sinus;
  i.oscillators[1].frequency = vibrato_hz;
  return i;
}

using WorkingFolder = TempWorkingFolder;

struct ExportRun {
  std::optional<ErrorText> error;
  std::string out;  // standard output
  std::string err;  // error stream
};

inline ExportRun run_export(SidPlayer& player) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ExportRun run;
  auto exported = export_asm(player);
  if (auto* error = std::get_if<ErrorText>(&exported)) run.error = *error;
  run.err = testing::internal::GetCapturedStderr();
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

// Bytes of the tick record that begins with `flags`.
inline size_t record_size(uint8_t flags) {
  return 1 + ((flags & 0x10) ? 2 : 0) + ((flags & 0x01) ? 1 : 0) + ((flags & 0x02) ? 1 : 0) +
         ((flags & 0x04) ? 2 : 0) + ((flags & 0x08) ? 1 : 0);
}

}  // namespace export_test
