#pragma once
// What the main loop does with each window event besides handing it to the
// toolkit: ends the loop on a close request or on Escape when nothing is
// open or held (Escape cancels an edit, an open list or a held press
// instead, ui_cancel), keeps the key queue and the left Shift state,
// collects the pointer events of the pass with the time and the modifier
// keys of each, and reports a removed output device.

#include <SDL_events.h>

#include <cstdint>
#include <vector>

#include "app/gui/gui_state.h"
#include "app/gui/ui.h"

struct PassInput {
  std::vector<PointerEvent> pointer;
  bool redraw = false;  // the window needs drawing even if the GUI did not change
  // The modifier keys as the last key event left them; pointer events carry
  // them. They last from pass to pass.
  bool shift = false;
  bool ctrl = false;
  // The Escape key held down now cancelled something: its repeats and its
  // release are that cancel's too, and end nothing.
  bool escape_cancelled = false;
};

// Dear ImGui 1.86 misses a key pressed and released within one frame, so a
// quick tap of an editing key (Backspace, arrows) in the name box would be
// lost. The release of a key pressed in the same pass reaches the toolkit one
// pass later instead.
struct ToolkitKeyTaps {
  std::vector<SDL_Event> held_releases;
};

// The events of this pass in the order the toolkit gets them: the releases
// held back last pass first, then `events` without the releases now held.
// Escape is the program's alone: the toolkit would answer it by putting back
// the text a text box had before its edit.
std::vector<SDL_Event> toolkit_events(ToolkitKeyTaps& taps, const std::vector<SDL_Event>& events);

// Returns true when the event ends the loop. A key's repeated presses while
// it is held do not enter the key queue. `ui` is as the last pass left it;
// Escape cancels what is open or held in it, and the presses among the
// pointer events collected before it. `audio_stream` is the running output
// stream's id (0: none).
bool handle_window_event(const SDL_Event& event, Ui& ui, GuiState& gui, PassInput& input,
                         uint32_t audio_stream);
