#pragma once
// What the main loop does with each window event besides handing it to the
// toolkit: ends the loop on a close request or Escape, keeps the key queue
// and the left Shift state, collects the pointer events of the pass, and
// reports a removed output device.

#include <SDL_events.h>

#include <cstdint>
#include <vector>

#include "app/gui/gui_state.h"
#include "app/gui/ui.h"

struct PassInput {
  std::vector<PointerEvent> pointer;
  bool redraw = false;  // the window needs drawing even if the GUI did not change
};

// Returns true when the event ends the loop. `audio_stream` is the running
// output stream's id (0: none).
bool handle_window_event(const SDL_Event& event, GuiState& gui, PassInput& input, uint32_t audio_stream);
