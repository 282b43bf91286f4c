// The main loop's handling of window events: key numbering, the key queue,
// left Shift, the ways out, and pointer events for the GUI.

#include "app/window_events.h"

#include <gtest/gtest.h>

#include "app/gui/build_gui.h"
#include "app/gui/key_codes.h"
#include "app/gui/theme.h"
#include "app/sdl_keys.h"

namespace {

SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

// The events of a pass after a pass in which no edit was open.
class WindowEvents : public testing::Test {
 protected:
  Ui ui{make_theme(), GUI_WINDOW_SIZE};
  GuiState gui;
  PassInput input;
};

TEST(KeyCodes, SdlKeysInTheProgramsNumbering) {
  struct Case {
    SDL_Keycode sym;
    uint32_t code;
  };
  const Case cases[] = {
      {SDLK_1, 0},         {SDLK_8, 7},          {SDLK_9, 8},       {SDLK_0, 9},
      {SDLK_a, 10},        {SDLK_t, 29},         {SDLK_y, 34},      {SDLK_z, 35},
      {SDLK_ESCAPE, 36},   {SDLK_RETURN, 75},    {SDLK_SPACE, 76},  {SDLK_LSHIFT, 112},
      {SDLK_RSHIFT, 136},  {SDLK_KP_1, 161},     {SDLK_F1, 161},    {SDLK_BACKSPACE, 161},
      {SDLK_UNKNOWN, 161}, {SDLK_KP_ENTER, 161}, {SDLK_LCTRL, 161},
  };
  for (const Case& c : cases) EXPECT_EQ(key_code_from_sdl(c.sym), c.code) << SDL_GetKeyName(c.sym);
  EXPECT_EQ(key_letter('A'), 10u);
  EXPECT_EQ(key_digit(1), 0u);
  EXPECT_EQ(key_digit(0), 9u);
}

TEST_F(WindowEvents, KeyQueueKeepsTheLastPressOfThePass) {
  EXPECT_FALSE(handle_window_event(key(SDL_KEYDOWN, SDLK_a), ui, gui, input, 0));
  EXPECT_FALSE(handle_window_event(key(SDL_KEYDOWN, SDLK_t), ui, gui, input, 0));
  EXPECT_FALSE(handle_window_event(key(SDL_KEYUP, SDLK_t), ui, gui, input, 0));
  EXPECT_EQ(gui.last_key, key_letter('T'));
  EXPECT_EQ(gui.key_countdown, 1);

  // A key without a code of its own still counts as a press.
  gui.key_countdown = 0;
  EXPECT_FALSE(handle_window_event(key(SDL_KEYDOWN, SDLK_F5), ui, gui, input, 0));
  EXPECT_EQ(gui.last_key, KEY_NONE);
  EXPECT_EQ(gui.key_countdown, 1);
}

TEST_F(WindowEvents, LeftShiftIsHeldFromPressToRelease) {
  handle_window_event(key(SDL_KEYDOWN, SDLK_LSHIFT), ui, gui, input, 0);
  EXPECT_TRUE(gui.shift_held);
  EXPECT_EQ(gui.last_key, KEY_LEFT_SHIFT);
  handle_window_event(key(SDL_KEYDOWN, SDLK_RSHIFT), ui, gui, input, 0);
  handle_window_event(key(SDL_KEYUP, SDLK_RSHIFT), ui, gui, input, 0);
  EXPECT_TRUE(gui.shift_held);  // right Shift is only a key
  EXPECT_EQ(gui.last_key, KEY_RIGHT_SHIFT);
  handle_window_event(key(SDL_KEYUP, SDLK_LSHIFT), ui, gui, input, 0);
  EXPECT_FALSE(gui.shift_held);
  handle_window_event(key(SDL_KEYDOWN, SDLK_RSHIFT), ui, gui, input, 0);
  EXPECT_FALSE(gui.shift_held);  // nor on its own
}

TEST_F(WindowEvents, CloseRequestAndEscapeEndTheLoop) {
  EXPECT_TRUE(handle_window_event(key(SDL_KEYDOWN, SDLK_ESCAPE), ui, gui, input, 0));
  EXPECT_TRUE(handle_window_event(key(SDL_KEYUP, SDLK_ESCAPE), ui, gui, input, 0));  // a release alone, too
  EXPECT_EQ(gui.last_key, KEY_NONE);  // never stored
  EXPECT_EQ(gui.key_countdown, 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(handle_window_event(quit, ui, gui, input, 0));
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_TRUE(handle_window_event(close, ui, gui, input, 0));
}

TEST_F(WindowEvents, PointerEventsForTheGui) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  handle_window_event(e, ui, gui, input, 0);
  e.button.button = SDL_BUTTON_RIGHT;  // only the left button clicks
  handle_window_event(e, ui, gui, input, 0);
  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 11;
  e.motion.y = 21;
  handle_window_event(e, ui, gui, input, 0);
  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 12;
  e.button.y = 22;
  handle_window_event(e, ui, gui, input, 0);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  e.wheel.mouseX = 5;
  e.wheel.mouseY = 6;
  handle_window_event(e, ui, gui, input, 0);
  ASSERT_EQ(input.pointer.size(), 4u);
  EXPECT_EQ(input.pointer[0].kind, PointerEvent::Kind::Press);
  EXPECT_EQ(input.pointer[0].x, 10);
  EXPECT_EQ(input.pointer[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(input.pointer[2].kind, PointerEvent::Kind::Release);
  EXPECT_EQ(input.pointer[2].y, 22);
  EXPECT_EQ(input.pointer[3].kind, PointerEvent::Kind::Wheel);
  EXPECT_EQ(input.pointer[3].wheel, -1);
  EXPECT_EQ(gui.key_countdown, 0);
}

TEST_F(WindowEvents, PointerEventsCarryTheirTimeAndTheModifierKeysHeld) {
  auto modifier = [&](Uint32 type, SDL_Keycode sym, Uint16 mods_after) {
    SDL_Event e = key(type, sym);
    e.key.keysym.mod = mods_after;
    handle_window_event(e, ui, gui, input, 0);
  };
  auto press = [&](Uint32 timestamp) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.timestamp = timestamp;
    handle_window_event(e, ui, gui, input, 0);
  };
  press(250);
  modifier(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_RSHIFT);
  press(1500);
  modifier(SDL_KEYDOWN, SDLK_LCTRL, KMOD_RSHIFT | KMOD_LCTRL);
  press(1600);
  modifier(SDL_KEYUP, SDLK_RSHIFT, KMOD_LCTRL);
  press(1700);
  modifier(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
  press(1800);
  struct Expected {
    double time;
    bool shift, ctrl;
  };
  const Expected expected[] = {{0.25, false, false}, {1.5, true, false}, {1.6, true, true}, {1.7, false, true},
                               {1.8, false, false}};
  ASSERT_EQ(input.pointer.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(input.pointer[i].time, expected[i].time) << i;
    EXPECT_EQ(input.pointer[i].shift, expected[i].shift) << i;
    EXPECT_EQ(input.pointer[i].ctrl, expected[i].ctrl) << i;
  }
}

TEST_F(WindowEvents, ExposedWindowIsDrawnAgain) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  EXPECT_FALSE(handle_window_event(e, ui, gui, input, 0));
  EXPECT_TRUE(input.redraw);
}

TEST_F(WindowEvents, RemovedOutputDeviceIsReportedAsAStreamError) {
  SDL_Event e{};
  e.type = SDL_AUDIODEVICEREMOVED;
  testing::internal::CaptureStderr();
  e.adevice.which = 3;  // another device
  EXPECT_FALSE(handle_window_event(e, ui, gui, input, 7));
  e.adevice.which = 7;
  e.adevice.iscapture = 1;  // a recording device of the same number
  EXPECT_FALSE(handle_window_event(e, ui, gui, input, 7));
  e.adevice.iscapture = 0;
  EXPECT_FALSE(handle_window_event(e, ui, gui, input, 7));
  EXPECT_FALSE(handle_window_event(e, ui, gui, input, 0));  // no stream running
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("an error occurred on stream 7", 0), 0u) << err;
  EXPECT_EQ(err.find("an error occurred", 1), std::string::npos) << err;
}

}  // namespace

namespace {

SDL_Event scan_key(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  return e;
}

std::vector<std::pair<Uint32, SDL_Scancode>> keys_of(const std::vector<SDL_Event>& events) {
  std::vector<std::pair<Uint32, SDL_Scancode>> out;
  for (const SDL_Event& e : events) out.emplace_back(e.type, e.key.keysym.scancode);
  return out;
}

TEST(ToolkitKeyTaps, AReleaseInThePassOfItsPressReachesTheToolkitOnePassLater) {
  ToolkitKeyTaps taps;
  using K = std::vector<std::pair<Uint32, SDL_Scancode>>;
  // Backspace tapped within one pass; Left released in a later pass than its press.
  const std::vector<SDL_Event> first = {scan_key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE),
                                        scan_key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE),
                                        scan_key(SDL_KEYDOWN, SDL_SCANCODE_LEFT)};
  EXPECT_EQ(keys_of(toolkit_events(taps, first)),
            (K{{SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE}, {SDL_KEYDOWN, SDL_SCANCODE_LEFT}}));
  const std::vector<SDL_Event> second = {scan_key(SDL_KEYUP, SDL_SCANCODE_LEFT)};
  EXPECT_EQ(keys_of(toolkit_events(taps, second)),
            (K{{SDL_KEYUP, SDL_SCANCODE_BACKSPACE}, {SDL_KEYUP, SDL_SCANCODE_LEFT}}));
  EXPECT_TRUE(toolkit_events(taps, {}).empty());
}

// The toolkit would put back a text box's old text on Escape; whatever it
// is mapped to, the key is the program's.
TEST(ToolkitKeyTaps, EscapeNeverReachesTheToolkit) {
  ToolkitKeyTaps taps;
  SDL_Event by_symbol = key(SDL_KEYDOWN, SDLK_ESCAPE);
  by_symbol.key.keysym.scancode = SDL_SCANCODE_CAPSLOCK;
  SDL_Event by_place = scan_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  by_place.key.keysym.sym = SDLK_CAPSLOCK;
  const std::vector<SDL_Event> events = {by_symbol, by_place, scan_key(SDL_KEYDOWN, SDL_SCANCODE_A),
                                         scan_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE)};
  EXPECT_EQ(keys_of(toolkit_events(taps, events)),
            (std::vector<std::pair<Uint32, SDL_Scancode>>{{SDL_KEYDOWN, SDL_SCANCODE_A}}));
}

}  // namespace
