#pragma once
// Sizes, rectangles and colours of the widget layer. Window coordinates in
// logical pixels, y growing downwards.

#include <cstdint>

struct Size {
  double w = 0;
  double h = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  double centre_x() const { return x + w / 2; }
  double centre_y() const { return y + h / 2; }
  // Edges are inside on the top-left and outside on the bottom-right, so
  // touching widgets never share a pixel.
  bool contains(double px, double py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  bool operator==(const Rect&) const = default;
};

// A colour as 32-bit floats 0..1; channels given as 8-bit values are stored
// as value / 255.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  bool operator==(const Color&) const = default;
};

constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// "No colour of its own": the widget takes the theme's colour for its kind.
inline constexpr Color THEME_COLOR{-1.0f, -1.0f, -1.0f, -1.0f};
