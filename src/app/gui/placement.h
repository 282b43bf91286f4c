#pragma once
// Where a widget goes, as the layout tables say it: each axis is either the
// theme's default, an offset from the canvas's inner edge, a gap after a
// widget, aligned with a widget, or centred on one. `right_of` and `below`
// place one axis and align the other with the same widget; `at` combines two
// explicitly placed axes with no alignment.
//
// A widget named here must have been set earlier in the same pass; PREVIOUS
// names the widget set just before. A widget that is not there counts as a
// zero-size widget on the inner top-left corner.

#include <cstdint>

#include "app/gui/widget_id.h"

struct XPlace {
  enum class Kind : uint8_t { Default, InnerLeft, RightOf, AlignLeft, Centre } kind = Kind::Default;
  WidgetId of = PREVIOUS;
  double offset = 0;
};

struct YPlace {
  enum class Kind : uint8_t { Default, InnerTop, Below, AlignTop, Centre } kind = Kind::Default;
  WidgetId of = PREVIOUS;
  double offset = 0;
};

struct Place {
  XPlace x;
  YPlace y;
};

// Single axes, for `at`.
// Left edge `dx` px right of the canvas's inner left edge (negative: left of it).
constexpr XPlace x_inner(double dx) { return {XPlace::Kind::InnerLeft, PREVIOUS, dx}; }
// Left edge `gap` px right of the right edge of `w`.
constexpr XPlace x_right_of(WidgetId w, double gap) { return {XPlace::Kind::RightOf, w, gap}; }
constexpr XPlace x_align(WidgetId w) { return {XPlace::Kind::AlignLeft, w, 0}; }
// Top edge `dy` px below the canvas's inner top edge.
constexpr YPlace y_inner(double dy) { return {YPlace::Kind::InnerTop, PREVIOUS, dy}; }
// Top edge `gap` px below the bottom edge of `w`.
constexpr YPlace y_below(WidgetId w, double gap) { return {YPlace::Kind::Below, w, gap}; }
constexpr YPlace y_align(WidgetId w) { return {YPlace::Kind::AlignTop, w, 0}; }

// Both axes stated: each from its own statement.
constexpr Place at(XPlace x, YPlace y) { return {x, y}; }
// `gap` px right of `w`, top edges aligned.
constexpr Place right_of(WidgetId w, double gap) { return {x_right_of(w, gap), y_align(w)}; }
// `gap` px below `w`, left edges aligned.
constexpr Place below(WidgetId w, double gap) { return {x_align(w), y_below(w, gap)}; }
// Centred on `w` on both axes (a widget of `w`'s size covers it exactly).
constexpr Place centred_on(WidgetId w) { return {{XPlace::Kind::Centre, w, 0}, {YPlace::Kind::Centre, w, 0}}; }
// On the canvas's inner top-left corner.
constexpr Place at_inner_top_left() { return {x_inner(0), y_inner(0)}; }
// The theme's default: left edge aligned with the widget set just before,
// top edge the theme's gap below it.
constexpr Place default_place() { return {}; }

// The column rule of the rows of small buttons and cells (instrument buttons,
// song positions, pattern cells): column i stands 22 px after column i - 1,
// 4 px more after every fourth column and 6 px more after every sixteenth.
// Rows place their first column 80 px from the canvas's inner left edge.
constexpr double column_offset(uint32_t i) { return 22.0 * i + 4.0 * (i / 4) + 6.0 * (i / 16); }
