// The GUI frame on a real player: the preview countdown, the canvas and the
// harness that the panel tests use.

#include "app/gui/build_gui.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/gui/key_codes.h"
#include "gui_harness.h"

namespace {

// Records whether a pass rendered the preview: only that writes to the
// preview chip during a pass.
struct PreviewWatch {
  GuiHarness& h;
  std::vector<SidRegisterWrite> log;
  explicit PreviewWatch(GuiHarness& harness) : h(harness) { h.player.preview_sid.write_log = &log; }
  ~PreviewWatch() { h.player.preview_sid.write_log = nullptr; }
  bool pass() {
    log.clear();
    h.pass();
    return !log.empty();
  }
};

TEST(BuildGui, FirstPreviewOnTheTenthPass) {
  GuiHarness h;
  PreviewWatch watch(h);
  for (int pass = 1; pass <= 9; ++pass) EXPECT_FALSE(watch.pass()) << pass;
  EXPECT_TRUE(watch.pass());
  EXPECT_EQ(h.gui.preview_countdown, 0);
  for (int pass = 11; pass <= 30; ++pass) EXPECT_FALSE(watch.pass()) << pass;
}

TEST(BuildGui, ARunOfEditsRendersThePreviewOnceAfterTheLast) {
  GuiHarness h;
  PreviewWatch watch(h);
  std::vector<int> rendered;
  for (int pass = 1; pass <= 40; ++pass) {
    if (watch.pass()) rendered.push_back(pass);
    // An edit in each of passes 12 to 16, like a dragged dialer.
    if (pass >= 12 && pass <= 16) h.gui.preview_countdown = 10;
  }
  EXPECT_EQ(rendered, (std::vector<int>{10, 26}));
}

TEST(BuildGui, CanvasFillsTheWindow) {
  GuiHarness h;
  h.pass();
  const WidgetRecord& canvas = h.widget(h.ids.canvas);
  EXPECT_EQ(canvas.rect, (Rect{0, 0, 1632, 837}));
  EXPECT_EQ(canvas.color, rgb(46, 52, 54));
  EXPECT_EQ(h.ui.inner, (Rect{30, 30, 1572, 777}));
}

TEST(GuiHarness, KeysReachTheKeyQueueAndEscapeEndsTheLoop) {
  GuiHarness h;
  h.pass();
  h.queue_key_press(SDLK_a);
  h.queue_key_press(SDLK_t);
  h.pass();
  EXPECT_EQ(h.gui.last_key, key_letter('T'));
  EXPECT_FALSE(h.ended);
  h.key(SDLK_ESCAPE);
  EXPECT_TRUE(h.ended);
}

TEST(IdList, KeepsItsIdsFromPassToPass) {
  IdGenerator g;
  IdList list;
  list.resize(16, g);
  const std::vector<WidgetId> first = list.ids;
  const WidgetId next = g.next;
  list.resize(16, g);
  EXPECT_EQ(list.ids, first);
  EXPECT_EQ(g.next, next);
  Ids a(g);
  EXPECT_NE(a.canvas, a.scrollbar);
  EXPECT_EQ(a.scrollbar, a.canvas + 1);  // made in the order of declaration
  EXPECT_EQ(a.piano_keys.size(), 0u);
}

}  // namespace
