#pragma once
// Checks widgets against the layout tables: x from the canvas's inner left
// edge, y from the window's top (the inner area starts at 30, no scrolling).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_harness.h"

struct ExpectedRect {
  std::string name;
  WidgetId id;
  double x, y, w, h;  // w < 0: a text, as wide as its text
};

inline constexpr double INNER_LEFT = 30;
inline constexpr double TEXT_WIDTH = -1;

inline void expect_layout(const GuiHarness& h, const std::vector<ExpectedRect>& table) {
  for (const ExpectedRect& e : table) {
    SCOPED_TRACE(e.name);
    ASSERT_TRUE(h.was_set(e.id));
    const Rect r = h.rect(e.id);
    EXPECT_NEAR(r.x - INNER_LEFT, e.x, 1e-9);
    EXPECT_NEAR(r.y, e.y, 1e-9);
    if (e.w >= 0) {
      EXPECT_EQ(r.w, e.w);
    }
    EXPECT_EQ(r.h, e.h);
  }
}
