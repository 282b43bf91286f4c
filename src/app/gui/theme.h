#pragma once
// The program's theme: the default look and default placement of every
// widget that sets no value of its own.

#include <string>

#include "app/gui/geometry.h"

struct ImGuiStyle;

struct Theme {
  std::string name = "Chiptrek Theme";
  double widget_padding = 0;  // inner margin of a widget's content area, all four sides
  double default_gap_y = 20;  // default vertical place: this far below the widget set before
  Color background = rgb(46, 52, 54);
  Color shape = rgb(136, 138, 133);
  Color border = rgb(0, 0, 0);
  double border_width = 0;
  Color label = rgb(255, 255, 255);
  float font_size_large = 26;
  float font_size_medium = 14;
  float font_size_small = 12;
  double mouse_drag_threshold = 0;
  double double_click_seconds = 0.5;
};

Theme make_theme();

// The toolkit's own style from the theme (window, text box and colours).
void apply_theme(const Theme& theme, ImGuiStyle& style);
