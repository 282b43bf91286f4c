#pragma once
// Runs the GUI headlessly on a real player, with the pointer and the
// keyboard simulated as the window shell would deliver them.
//
//   GuiHarness h;                         // a player (no stream started), GUI at its defaults
//   h.pass();                             // one build_gui pass, nothing pressed
//   h.click(h.ids.load_button);           // press and release on its centre, then one pass
//   h.click(h.ids.patch_paste_button, 2); // two clicks within one pass
//   h.queue_click(a); h.queue_click(b); h.pass();   // several widgets in one pass
//   h.key(SDLK_t);                        // key press and release, one pass
//   h.queue_key_repeat(SDLK_SPACE);       // a held key's repeated press, for the next pass
//   h.type("name");                       // typed text (keys and characters), one pass
//   h.dial(h.ids.hold_dialer, 200);       // Shift+wheel notches up to the value, one pass
//   h.drag(h.ids.hold_dialer, -10);       // press, move 10 px left, release: one pass
//   h.press_and_hold(h.ids.hold_dialer, 5); // press, move 5 px right, no release: one pass
//   h.queue_key_press(SDLK_LSHIFT);       // pointer input queued after it has Shift held
//   h.let_double_click_time_pass();       // the next press is a first click again, no pass
//   h.slide(h.ids.cutoff_slider, 1000);   // press on the value's place, one pass
//   h.pick(h.ids.tick_scale_list, 1);     // open the list, click item 1: two passes
//   h.rect(h.ids.load_button);            // where it was in the last pass
//   h.widget(h.ids.quant_dialer).value;   // what it showed
//
// Every function that ends in a pass runs exactly one pass unless it says
// otherwise; `queue_*` only queue input for the next pass. A pass's pointer
// events reach the window events' handler before its keys, as if polled
// first: an Escape finds them not yet seen by the widgets. A widget can only
// be clicked after a pass has set it (the pointer hits what the last pass
// showed). Passes lie PASS_SECONDS apart, so clicks on one widget in passes
// close together make a double click, as they would on screen.

#include <SDL_events.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_gui.h"
#include "app/window_events.h"
#include "engine/sid_player.h"

struct GuiHarness {
  std::unique_ptr<SidPlayer> player_owner;
  SidPlayer& player;
  HeadlessGui headless;
  Ui& ui;
  Ids& ids;
  GuiState& gui;
  bool ended = false;  // a close request or Escape ended the main loop

  GuiHarness();

  void pass();
  void passes(int n);

  // The widget as the last pass set it; fails the test when it was not set.
  const WidgetRecord& widget(WidgetId id) const;
  Rect rect(WidgetId id) const { return widget(id).rect; }
  bool was_set(WidgetId id) const { return ui_widget(ui, id) != nullptr; }

  // Pointer input for the next pass.
  void queue_press_at(double x, double y);
  void queue_release_at(double x, double y);
  void queue_move_to(double x, double y);
  void queue_wheel_at(double x, double y, double notches);
  void queue_click_at(double x, double y, int times = 1);
  void queue_click(WidgetId id, int times = 1);

  // Pointer input, then one pass.
  void click(WidgetId id, int times = 1);
  void click_at(double x, double y, int times = 1);
  void double_click_at(double x, double y);
  void drag(WidgetId id, double dx, double dy = 0);
  // Press on its centre and move `dx` right, without a release.
  void press_and_hold(WidgetId id, double dx = 0);
  void dial(WidgetId id, double value);
  void slide(WidgetId id, double value);
  // Two passes: one opens the list, the next clicks the item.
  void pick(WidgetId id, size_t item);

  // Keys as SDL key symbols, for the next pass.
  void queue_key_press(SDL_Keycode key);
  void queue_key_release(SDL_Keycode key);
  // A press the window shell repeats while the key is held.
  void queue_key_repeat(SDL_Keycode key);
  // Characters for the text box that has the keyboard, for the next pass.
  void queue_text(std::string_view utf8);

  // Press and release, then one pass.
  void key(SDL_Keycode key);
  // Each character's key pressed and released with the character itself, then one pass.
  void type(std::string_view text);

  // Moves the clock past the theme's double-click time, without a pass, so
  // that the next press makes no double click with the last one.
  void let_double_click_time_pass();

  static constexpr double PASS_SECONDS = 1.0 / 60;

 private:
  PointerEvent pointer_event(PointerEvent::Kind kind, double x, double y, double wheel = 0) const;

  double clock_ = 0;      // seconds since the first pass
  SDL_Keymod mods_ = KMOD_NONE;  // modifier keys held, as queued
  std::vector<PointerEvent> pointer_;
  std::vector<SDL_Event> keys_;
  std::string text_;
  ToolkitKeyTaps taps_;
  PassInput input_;  // what lasts from pass to pass: the modifiers, a held Escape
};
