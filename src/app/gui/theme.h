#pragma once
// The program's theme: the default look and default placement of every
// widget that sets no value of its own.

#include <string>

#include "app/gui/geometry.h"

struct ImGuiStyle;
struct ImVec4;

// Every colour of the GUI, by name.
namespace palette {
inline constexpr Color WHITE = rgb(255, 255, 255);
inline constexpr Color BLACK = rgb(0, 0, 0);
inline constexpr Color PALE_GREY = rgb(211, 215, 207);
inline constexpr Color LIGHT_GREY = rgb(186, 189, 182);
inline constexpr Color GREY = rgb(136, 138, 133);
inline constexpr Color DARK_GREY = rgb(85, 87, 83);
inline constexpr Color CHARCOAL = rgb(46, 52, 54);
inline constexpr Color LIGHT_BLUE = rgb(114, 159, 207);
inline constexpr Color BLUE = rgb(52, 101, 164);
inline constexpr Color RED = rgb(239, 41, 41);
inline constexpr Color DARK_RED = rgb(204, 0, 0);
inline constexpr Color YELLOW = rgb(237, 212, 0);
// The scope's grid lines.
inline constexpr Color NIGHT_BLUE = {0.1f, 0.12f, 0.15f, 1.0f};
// Selected text: a see-through blue near LIGHT_BLUE, whose own values would
// draw other bytes.
inline constexpr Color SELECTION_BLUE = {0.45f, 0.62f, 0.81f, 0.6f};
}  // namespace palette

struct Theme {
  std::string name = "Chiptrek Theme";
  double widget_padding = 0;  // inner margin of a widget's content area, all four sides
  double default_gap_y = 20;  // default vertical place: this far below the widget set before
  Color background = palette::CHARCOAL;
  Color shape = palette::GREY;
  Color border = palette::BLACK;
  double border_width = 0;
  Color label = palette::WHITE;
  float font_size_large = 26;
  float font_size_medium = 14;
  float font_size_small = 12;
  double mouse_drag_threshold = 0;
  double double_click_seconds = 0.5;
};

Theme make_theme();

// The toolkit's own style from the theme (window, text box and colours).
void apply_theme(const Theme& theme, ImGuiStyle& style);

// A colour as the toolkit takes it.
ImVec4 to_imvec4(const Color& c);
