#pragma once
// Redraw only when the GUI changed: a pass's draw data is compared with the
// last one drawn.

#include <vector>

struct ImDrawData;

struct DrawChanges {
  std::vector<unsigned char> drawn;  // the last drawn pass, flattened
  std::vector<unsigned char> scratch;
  bool has_drawn = false;
};

// True when `data` differs from the last data this returned true for (or
// nothing was drawn yet); it then becomes the last drawn.
bool draw_data_changed(DrawChanges& changes, const ImDrawData& data);
