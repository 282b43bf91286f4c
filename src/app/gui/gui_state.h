#pragma once
// The GUI's own state for the run: the project name being edited, the
// clipboards, per-voice choices, the key queue, the preview countdown and
// the status line under the project bar.
// Main thread only; nothing of it is saved.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/gui/fit_text.h"
#include "app/gui/key_codes.h"
#include "engine/instrument.h"
#include "engine/track.h"

// The one-line outcome of the last LOAD, SAVE or EXPORT under the project
// bar, shown until the next of them.
struct StatusLine {
  std::string text;  // empty: nothing to show
  bool error = false;
  FittedText fitted;  // the text as last shown, shortened to its space
};

// GUI passes from the last edit that changes what the preview plays to its
// rendering, so that a run of edits renders it once.
inline constexpr uint8_t PREVIEW_DELAY_PASSES = 10;

struct GuiState {
  std::string project_name = "default";
  Instrument instrument_clipboard;  // a whole instrument, play state included
  Instrument slot_clipboard;        // the whole instrument the slot COPY saw
  uint8_t slot_clipboard_source = 0;
  std::vector<int8_t> note_row_clipboard = std::vector<int8_t>(SEQUENCE_LENGTH, -1);
  std::vector<int8_t> patch_row_clipboard = std::vector<int8_t>(SEQUENCE_LENGTH, -1);
  std::array<int16_t, 2 * VOICES> order_row_clipboard{};  // patterns of the voices, then patch_patterns
  std::array<uint8_t, CHANNELS> selected_slot{};          // per channel
  uint8_t keyboard_layout = 1;                            // 0 off, 1 QWERTY, 2 QWERTZ
  std::array<uint8_t, VOICES> octave{};                   // per voice
  uint32_t last_key = KEY_NONE;
  uint8_t key_countdown = 0;  // non-zero while a key press waits to be handled
  bool shift_held = false;    // left Shift
  uint8_t preview_countdown = PREVIEW_DELAY_PASSES;  // 0: nothing to render
  StatusLine status;

  // After an edit that changes what the preview plays: render it again once
  // the edits settle (build_gui counts the passes down).
  void request_preview() { preview_countdown = PREVIEW_DELAY_PASSES; }
};
