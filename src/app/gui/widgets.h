#pragma once
// The widget kinds of the GUI, one call per widget: id, size, placement,
// content, colour. Each call draws the widget, records its id and rectangle
// for the pass (ui_widget) and returns its events of this pass, which the
// caller applies at once, before it sets the next widget.
//
// A panel reads like its layout table:
//
//   using namespace widget;
//   for (int n = button(ui, ids.load_button, {80, 20}, right_of(ids.name_box, 64), "LOAD",
//                       palette::BLUE);
//        n > 0; --n) {
//     load(gui, player);
//   }
//   if (auto v = number_dialer(ui, ids.attack_dialer, {40, 20},
//                              at(x_inner(0), y_below(ids.patch_buttons[0], 20)), "A", inst.attack, 0, 15, 0)) {
//     inst.attack = saturating_cast<uint8_t>(*v);
//     gui.request_preview();
//   }
//   for (bool on : toggle(ui, ids.slot_toggles[i], {20, 20}, right_of(PREVIOUS, 2), i == slot, "", colour)) {
//     if (on) gui.selected_slot[ch] = i;
//   }
//   if (auto item = drop_down_list(ui, ids.tick_scale_list, {100, 20}, right_of(ids.ticks_dialer, 16),
//                                  TICK_SCALE_NAMES, index)) { ... }
//
// Events:
// - button: the number of clicks (press and release on it) in this pass.
// - toggle: the state each click produces, in order: the opposite of `on`,
//   then alternating.
// - number_dialer: a new value, when the user has dialled or typed one.
//   Dragging from a press on it moves the value with the horizontal motion,
//   wherever the pointer goes: one unit per pixel for an integer dialer whose
//   range fits in 300 px, else the whole range in 300 px; with Shift a tenth
//   of that, down to one unit of the last decimal. Each wheel notch over it
//   moves it by one unit of its integer part, with Shift by one unit of its
//   last decimal. A double click or a Ctrl+click opens a typed entry over
//   it with the value shown; Return gives the number typed (text that is not
//   a number gives nothing), a press elsewhere or Escape cancels it. Either
//   way the value is limited to the range and cut to the decimals, as shown;
//   it is reported only when it differs from what the dialer shows, so
//   pressing a dialer whose stored value lies outside its range leaves that
//   value alone.
// - slider: the value under the pointer while it is pressed and dragged
//   (left edge min, right edge max), when it differs from `value`.
// - drop_down_list: a click opens its list over everything else; a click on
//   an item reports that item's index and closes it; a press beside the list
//   only closes it.
// - text_box: the whole edited text, in a pass in which an edit changed it.
// Escape between passes (ui_cancel) lets go of a held widget without a
// click; a number dialer or slider whose drag it cancelled reports, in the
// next pass, the value it was given when the press began (when that differs
// from the one it is given now). An open list closes, nothing picked.
//
// Colours: THEME_COLOR takes the theme's (the shape colour for filled
// widgets, the label colour for texts). A font size of 0 takes the theme's
// medium size. Buttons and toggles brighten under the pointer and darken
// while pressed; a toggle that is off shows its colour darkened.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/gui/geometry.h"
#include "app/gui/placement.h"
#include "app/gui/ui.h"
#include "app/gui/widget_id.h"

namespace widget {

struct Range {
  double min = 0;
  double max = 1;
};

// One family of grid lines: one line at every multiple of `step` within the
// range of its axis. Vertical lines stand along the horizontal range.
struct GridLines {
  enum class Axis : uint8_t { Vertical, Horizontal };
  Axis axis = Axis::Vertical;
  double step = 1;
  float thickness = 1;
};

// Fills the window in the theme's background; every later widget lies in
// it, clipped to it, and scrolls with it. Set first in every pass.
void canvas(Ui& ui, WidgetId id);
// The canvas's vertical scrollbar along its right edge, shown while the
// pointer is on it or drags it, and only when the content is taller than
// the canvas.
void canvas_scrollbar(Ui& ui, WidgetId id);

// A text of its own size: as wide as the text, `font_size` px high per line.
void text(Ui& ui, WidgetId id, const Place& place, std::string_view text, float font_size,
          Color color = THEME_COLOR);
void rectangle(Ui& ui, WidgetId id, Size size, const Place& place, Color color = THEME_COLOR);
// A filled rectangle with the theme's border (none at border width 0).
void bordered_rectangle(Ui& ui, WidgetId id, Size size, const Place& place, Color color = THEME_COLOR);

int button(Ui& ui, WidgetId id, Size size, const Place& place, std::string_view label, Color color = THEME_COLOR,
           float font_size = 0);
std::vector<bool> toggle(Ui& ui, WidgetId id, Size size, const Place& place, bool on, std::string_view label,
                         Color color = THEME_COLOR, float font_size = 0);
std::optional<double> number_dialer(Ui& ui, WidgetId id, Size size, const Place& place, std::string_view label,
                                    double value, double min, double max, int decimals,
                                    Color color = THEME_COLOR);
std::optional<double> slider(Ui& ui, WidgetId id, Size size, const Place& place, std::string_view label,
                             double value, double min, double max, Color color = THEME_COLOR);
// `selected` outside the items shows no item.
std::optional<size_t> drop_down_list(Ui& ui, WidgetId id, Size size, const Place& place,
                                     std::span<const std::string_view> items, std::optional<size_t> selected,
                                     Color color = THEME_COLOR);
// A one-line text box without a fill of its own (it lies in a frame). Keys
// typed while it holds the keyboard are its own (ui_text_took_keys); Return,
// a press elsewhere or Escape ends the edit and keeps the text.
std::optional<std::string> text_box(Ui& ui, WidgetId id, Size size, const Place& place, const std::string& text,
                                    Color text_color = THEME_COLOR);

void grid(Ui& ui, WidgetId id, Size size, const Place& place, Range x, Range y, std::span<const GridLines> lines,
          Color color);
// The curve of `f` through one point per pixel column, x running from
// x.min on the left edge to x.max on the right, y.max on the top edge;
// clipped to its rectangle.
void plot_path(Ui& ui, WidgetId id, Size size, const Place& place, Range x, Range y,
               const std::function<double(double)>& f, float thickness, Color color);

// The text a dialer shows for `value` with `decimals`: the shortest decimal
// form of the value with the decimals beyond the precision cut off.
std::string cut_decimals(double value, int decimals);
// The number typed into a dialer's entry: a decimal number with a point,
// blanks around it allowed; none when the text is anything else (a thousands
// separator too, so that "16,000" is not taken for 16).
std::optional<double> typed_number(std::string_view text);

}  // namespace widget
