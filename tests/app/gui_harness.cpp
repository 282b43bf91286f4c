/*
 * Turns scripted input into GUI passes: the queue functions collect pointer events, keys and text,
 * and pass() hands them on and empties the queues. In a pass the keys go to ImGui's key table
 * first, then through the window event handler, which can end the program before any widget runs;
 * only then do text and pointer events reach the GUI. Queued events are stamped with a simulated
 * clock and the modifiers held at that moment, so the order of queue calls matters. Helpers that
 * aim at a widget use its record from the last pass, so at least one pass must have set it.
 */
#include "gui_harness.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/assets.h"
#include "app/window_events.h"

namespace {

// The format SDL's dummy and disk drivers give; the GUI never starts the
// stream, so the platform's audio is not needed.
std::unique_ptr<SidPlayer> make_player() {
  return std::make_unique<SidPlayer>(AudioDevice{}, AudioFormat{48000, 2, SampleFormat::F32}, 1, 0, true, 0.2);
}

// The text box's editing keys, by the numbering the toolkit is given.
int toolkit_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
    case SDLK_DELETE: return SDL_SCANCODE_DELETE;
    case SDLK_RETURN: return SDL_SCANCODE_RETURN;
    case SDLK_LEFT: return SDL_SCANCODE_LEFT;
    case SDLK_RIGHT: return SDL_SCANCODE_RIGHT;
    case SDLK_HOME: return SDL_SCANCODE_HOME;
    case SDLK_END: return SDL_SCANCODE_END;
    case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
    // Marks a key that is no editing key: pass() leaves it out of ImGui's key table, and
    // key_event() gives it the unknown scancode.
    default: return -1;
  }
}

// The modifier bit of a modifier key, none for other keys.
SDL_Keymod modifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    default: return KMOD_NONE;
  }
}

SDL_Event key_event(Uint32 type, SDL_Keycode key, SDL_Keymod mods) {
  // Zeroing the event also leaves its repeat count at 0, so it is a fresh press unless
  // queue_key_repeat() changes that.
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = static_cast<Uint16>(mods);
  const int scancode = toolkit_key(key);
  e.key.keysym.scancode = scancode < 0 ? SDL_SCANCODE_UNKNOWN : static_cast<SDL_Scancode>(scancode);
  return e;
}

SDL_Keycode key_of_char(char c) {
  // The character functions are undefined for negative values, which a plain char can hold, hence
  // the cast. SDL names letter keys by their lower-case character, so "T" and "t" give the same
  // key.
  const unsigned char u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return static_cast<SDL_Keycode>(std::tolower(u));
  if (std::isdigit(u) || c == ' ') return static_cast<SDL_Keycode>(c);
  return SDLK_UNKNOWN;
}

}  // namespace

// Members are initialised in the order the header declares them, so the player and the headless
// GUI must stay declared before the references that are bound to them here.
GuiHarness::GuiHarness()
    : player_owner(make_player()),
      player(*player_owner),
      headless(std::filesystem::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE),
      ui(headless.ui),
      ids(headless.ids),
      gui(headless.gui) {
  ImGui::SetCurrentContext(ui.context);
  ImGuiIO& io = ImGui::GetIO();
  // ImGui looks a key up in KeysDown at the index given here. These must be the same numbers
  // toolkit_key() returns, or pass() would set entries that ImGui doesn't read.
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
}

void GuiHarness::pass() {
  // The current context is global to ImGui, and another harness may have changed it since the last
  // pass.
  ImGui::SetCurrentContext(ui.context);
  ImGuiIO& io = ImGui::GetIO();
  // The keys as the main loop hands them to the toolkit: a key tapped within
  // one pass is down for that pass, and Escape never reaches it.
  std::vector<SDL_Event> keys = std::move(keys_);
  // A moved-from vector has no guaranteed content, so it is cleared before new input is queued.
  keys_.clear();
  for (const SDL_Event& e : toolkit_events(taps_, keys)) {
    const int k = toolkit_key(e.key.keysym.sym);
    if (k >= 0) io.KeysDown[k] = e.type == SDL_KEYDOWN;
  }

  // Set before the keys are handled, so that an Escape in this pass can still cancel a press that
  // no widget has seen.
  input_.pointer = std::move(pointer_);
  pointer_.clear();
  for (const SDL_Event& e : keys) {
    if (handle_window_event(e, ui, gui, input_, player.audio_stream_id())) {
      // The rest of the keys are dropped, queued text stays queued and the clock stands still.
      // Nothing resets the flag, so tests read it after the pass.
      ended = true;
      return;  // the main loop ends here, without a GUI pass
    }
  }
  if (!text_.empty()) io.AddInputCharactersUTF8(text_.c_str());
  text_.clear();
  headless.pass(player, input_.pointer);
  // Advanced last, so everything queued between two passes carries the same time.
  clock_ += PASS_SECONDS;
}

void GuiHarness::passes(int n) {
  for (int i = 0; i < n; ++i) pass();
}

const WidgetRecord& GuiHarness::widget(WidgetId id) const {
  static const WidgetRecord none{};
  const WidgetRecord* r = ui_widget(ui, id);
  if (r == nullptr) {
    // A non-fatal failure, as a function that returns a value can't use ASSERT; the empty record
    // lets the caller carry on.
    ADD_FAILURE() << "widget " << id << " was not set in the last pass";
    return none;
  }
  return *r;
}

PointerEvent GuiHarness::pointer_event(PointerEvent::Kind kind, double x, double y, double wheel) const {
  return {kind, x, y, wheel, clock_, (mods_ & KMOD_SHIFT) != 0, (mods_ & KMOD_CTRL) != 0};
}

void GuiHarness::queue_press_at(double x, double y) { pointer_.push_back(pointer_event(PointerEvent::Kind::Press, x, y)); }
void GuiHarness::queue_release_at(double x, double y) {
  pointer_.push_back(pointer_event(PointerEvent::Kind::Release, x, y));
}
void GuiHarness::queue_move_to(double x, double y) { pointer_.push_back(pointer_event(PointerEvent::Kind::Move, x, y)); }
void GuiHarness::queue_wheel_at(double x, double y, double notches) {
  pointer_.push_back(pointer_event(PointerEvent::Kind::Wheel, x, y, notches));
}

void GuiHarness::queue_click_at(double x, double y, int times) {
  // All these events share one time stamp, so two clicks on one spot count as a double click.
  for (int i = 0; i < times; ++i) {
    queue_press_at(x, y);
    queue_release_at(x, y);
  }
}

void GuiHarness::queue_click(WidgetId id, int times) {
  const Rect r = rect(id);
  queue_click_at(r.centre_x(), r.centre_y(), times);
}

void GuiHarness::click(WidgetId id, int times) {
  queue_click(id, times);
  pass();
}

void GuiHarness::click_at(double x, double y, int times) {
  queue_click_at(x, y, times);
  pass();
}

void GuiHarness::double_click_at(double x, double y) { click_at(x, y, 2); }

void GuiHarness::drag(WidgetId id, double dx, double dy) {
  const Rect r = rect(id);
  queue_press_at(r.centre_x(), r.centre_y());
  queue_move_to(r.centre_x() + dx, r.centre_y() + dy);
  queue_release_at(r.centre_x() + dx, r.centre_y() + dy);
  pass();
}

void GuiHarness::press_and_hold(WidgetId id, double dx) {
  const Rect r = rect(id);
  queue_press_at(r.centre_x(), r.centre_y());
  // Without a distance no move is queued at all, so the widget sees a bare press. The button stays
  // down until the test queues a release.
  if (dx != 0) queue_move_to(r.centre_x() + dx, r.centre_y());
  pass();
}

void GuiHarness::dial(WidgetId id, double value) {
  const WidgetRecord& w = widget(id);
  // With Shift, a notch is one unit of the last decimal.
  const double unit = std::pow(10.0, w.decimals);
  // Both ends are rounded to whole units before subtracting, so binary fractions can't lose a
  // notch. With three decimals, 5.000 to 5.250 is 5250 - 5000 = 250 notches; a negative count
  // turns down.
  const double notches = std::round(value * unit) - std::round(w.value * unit);
  PointerEvent wheel = pointer_event(PointerEvent::Kind::Wheel, w.rect.centre_x(), w.rect.centre_y(), notches);
  // Set on this event alone, so no Shift key is pressed and mods_ stays as it was.
  wheel.shift = true;
  pointer_.push_back(wheel);
  pass();
}

void GuiHarness::slide(WidgetId id, double value) {
  const WidgetRecord& w = widget(id);
  const Rect r = w.rect;
  // The slider maps x back to a value; step right until that value is not
  // below the one asked for, so integer fields get exactly it.
  auto value_at = [&](double x) { return w.min + std::clamp((x - r.x) / r.w, 0.0, 1.0) * (w.max - w.min); };
  double x = r.x + (value - w.min) / (w.max - w.min) * r.w;
  // Rounding can leave the mapped value just below the target, where an integer field would drop
  // to the number before. The step limit ends the loop for a value above the maximum, which the
  // clamp never reaches.
  for (int i = 0; i < 64 && value_at(x) < value; ++i) x = std::nextafter(x, r.right());
  queue_press_at(x, r.centre_y());
  queue_release_at(x, r.centre_y());
  pass();
}

void GuiHarness::pick(WidgetId id, size_t item) {
  click(id);
  // The item's place is known only once the first pass has opened the list.
  const std::optional<Rect> r = ui_list_item_rect(ui, id, item);
  if (!r) {
    ADD_FAILURE() << "list " << id << " did not open with an item " << item;
    return;
  }
  click_at(r->centre_x(), r->centre_y());
}

void GuiHarness::queue_key_press(SDL_Keycode key) {
  // The modifier state changes before the event is built, so a Shift press already carries its own
  // bit, and a release no longer does.
  mods_ = static_cast<SDL_Keymod>(mods_ | modifier(key));
  keys_.push_back(key_event(SDL_KEYDOWN, key, mods_));
}
void GuiHarness::queue_key_release(SDL_Keycode key) {
  mods_ = static_cast<SDL_Keymod>(mods_ & ~modifier(key));
  keys_.push_back(key_event(SDL_KEYUP, key, mods_));
}
void GuiHarness::queue_key_repeat(SDL_Keycode key) {
  SDL_Event e = key_event(SDL_KEYDOWN, key, mods_);
  e.key.repeat = 1;
  keys_.push_back(e);
}
void GuiHarness::queue_text(std::string_view utf8) { text_ += utf8; }

void GuiHarness::key(SDL_Keycode key) {
  queue_key_press(key);
  queue_key_release(key);
  pass();
}

void GuiHarness::type(std::string_view text) {
  for (char c : text) {
    // No Shift is queued for capitals. Shortcuts react to the keys and text boxes to the
    // characters, which is why both are sent.
    queue_key_press(key_of_char(c));
    queue_key_release(key_of_char(c));
  }
  queue_text(text);
  pass();
}

void GuiHarness::let_double_click_time_pass() { clock_ += ui.theme.double_click_seconds + PASS_SECONDS; }
