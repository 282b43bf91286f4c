// The widget layer on its own: placement, which widget a click reaches, the
// events of each kind, scrolling and redraw detection.

#include "app/gui/widgets.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "app/assets.h"
#include "app/gui/draw_changes.h"
#include "app/gui/theme.h"
#include "app/gui/ui.h"

using namespace widget;

namespace {

using Events = std::vector<PointerEvent>;

PointerEvent press(double x, double y) { return {PointerEvent::Kind::Press, x, y, 0}; }
PointerEvent release(double x, double y) { return {PointerEvent::Kind::Release, x, y, 0}; }
PointerEvent move(double x, double y) { return {PointerEvent::Kind::Move, x, y, 0}; }
PointerEvent wheel(double x, double y, double notches) { return {PointerEvent::Kind::Wheel, x, y, notches}; }
Events click(double x, double y) { return {press(x, y), release(x, y)}; }
Events click(const Rect& r) { return click(r.centre_x(), r.centre_y()); }

struct WidgetsTest : testing::Test {
  Ui ui{make_theme(), {1632, 837}};
  WidgetId canvas_id = ui.id_generator.make();

  WidgetsTest() {
    auto bytes = read_file_bytes(std::filesystem::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE);
    EXPECT_FALSE(ui_add_font(ui, std::get<std::vector<uint8_t>>(std::move(bytes))));
    ui_build_font_atlas(ui);
  }

  WidgetId id() { return ui.id_generator.make(); }

  ImDrawData* pass(const std::function<void()>& widgets, const Events& events = {}) {
    ui_begin_pass(ui, events);
    canvas(ui, canvas_id);
    widgets();
    return ui_end_pass(ui);
  }

  Rect rect(WidgetId w) const {
    const WidgetRecord* r = ui_widget(ui, w);
    EXPECT_NE(r, nullptr);
    return r ? r->rect : Rect{};
  }
};

TEST_F(WidgetsTest, PlacementRules) {
  const WidgetId a = id(), b = id(), c = id(), d = id(), e = id(), f = id(), g = id(), h = id(), t = id(),
                 anchor = id(), missing = id(), after_missing = id();
  pass([&] {
    rectangle(ui, a, {100, 20}, at_inner_top_left());
    rectangle(ui, b, {50, 20}, right_of(a, 76.8));
    rectangle(ui, c, {40, 10}, below(a, 10));
    rectangle(ui, d, {20, 20}, right_of(PREVIOUS, 2));
    rectangle(ui, e, {20, 20}, at(x_inner(80), y_below(a, 18)));
    rectangle(ui, f, {30, 30}, default_place());
    rectangle(ui, g, {100, 20}, centred_on(a));
    rectangle(ui, h, {1632, 68}, at(x_inner(-30), y_below(c, 4)));
    text(ui, t, at(x_right_of(b, 5), y_inner(100)), "Patch:", 16);
    text(ui, anchor, below(t, 0), "", 24);
    rectangle(ui, after_missing, {10, 10}, right_of(missing, 5));
  });
  EXPECT_EQ(rect(a), (Rect{30, 30, 100, 20}));
  EXPECT_EQ(rect(b), (Rect{130 + 76.8, 30, 50, 20}));  // right of, tops aligned
  EXPECT_EQ(rect(c), (Rect{30, 60, 40, 10}));          // below, left edges aligned
  EXPECT_EQ(rect(d), (Rect{72, 60, 20, 20}));          // the widget set just before
  EXPECT_EQ(rect(e), (Rect{110, 68, 20, 20}));         // both axes stated: no alignment
  EXPECT_EQ(rect(f), (Rect{110, 108, 30, 30}));        // theme default: aligned, 20 px below
  EXPECT_EQ(rect(g), rect(a));                         // centred on a widget of its size
  EXPECT_EQ(rect(h), (Rect{0, 74, 1632, 68}));         // left of the inner edge
  const Rect text_rect = rect(t);
  EXPECT_EQ(text_rect.x, 130 + 76.8 + 50 + 5);
  EXPECT_EQ(text_rect.y, 130);
  EXPECT_EQ(text_rect.h, 16);  // one line of its font size
  EXPECT_GT(text_rect.w, 30);
  EXPECT_EQ(rect(anchor), (Rect{text_rect.x, 146, 0, 24}));  // an empty text: no width, one line
  EXPECT_EQ(rect(after_missing), (Rect{35, 30, 10, 10}));     // a missing widget: the inner corner
}

TEST_F(WidgetsTest, TheWidgetSetLaterGetsTheClick) {
  const WidgetId bar = id(), cell = id(), white = id(), black = id();
  int bar_clicks = 0, white_clicks = 0, black_clicks = 0;
  std::vector<bool> cell_states;
  auto widgets = [&] {
    bar_clicks += button(ui, bar, {1632, 68}, at(x_inner(-30), y_inner(100)), "", rgb(114, 159, 207));
    for (bool s : toggle(ui, cell, {20, 20}, at(x_inner(80), y_inner(110)), false, "")) cell_states.push_back(s);
    white_clicks += button(ui, white, {24, 100}, at(x_inner(0), y_inner(300)), "", rgb(255, 255, 255));
    black_clicks += button(ui, black, {24, 60}, at(x_inner(14), y_inner(300)), "", rgb(0, 0, 0));
  };
  pass(widgets);  // what the user sees first
  pass(widgets, click(rect(cell)));
  EXPECT_EQ(cell_states, std::vector<bool>{true});
  EXPECT_EQ(bar_clicks, 0);
  pass(widgets, click(rect(cell).x - 10, rect(cell).centre_y()));
  EXPECT_EQ(bar_clicks, 1);
  pass(widgets, click(50, 330 + 30));  // where the black key lies over the white one
  EXPECT_EQ(black_clicks, 1);
  EXPECT_EQ(white_clicks, 0);
  pass(widgets, click(50, 330 + 80));  // below the black key
  EXPECT_EQ(white_clicks, 1);
}

TEST_F(WidgetsTest, EveryClickOfAPassCounts) {
  const WidgetId b = id(), t = id(), other = id();
  int clicks = 0;
  std::vector<bool> states;
  auto widgets = [&] {
    clicks = button(ui, b, {50, 20}, at_inner_top_left(), "PASTE");
    states = toggle(ui, t, {20, 20}, right_of(b, 10), true, "");
    button(ui, other, {50, 20}, right_of(t, 10), "");
  };
  pass(widgets);
  const Rect br = rect(b);
  Events two = click(br);
  two.insert(two.end(), two.begin(), two.end());
  pass(widgets, two);
  EXPECT_EQ(clicks, 2);
  // A toggle reports each click as the state it produces, alternating.
  Events three = click(rect(t));
  for (int i = 0; i < 2; ++i) three.insert(three.end(), {press(rect(t).x + 1, rect(t).y + 1), release(rect(t).x + 1, rect(t).y + 1)});
  pass(widgets, three);
  EXPECT_EQ(states, (std::vector<bool>{false, true, false}));

  // Pressed in one pass, released in a later one: one click, when released.
  pass(widgets, {press(br.centre_x(), br.centre_y())});
  EXPECT_EQ(clicks, 0);
  pass(widgets, {move(br.x + 2, br.y + 2)});
  EXPECT_EQ(clicks, 0);
  pass(widgets, {release(br.x + 2, br.y + 2)});
  EXPECT_EQ(clicks, 1);
  // Released over another widget: no click for either.
  pass(widgets, {press(br.centre_x(), br.centre_y()), release(rect(other).centre_x(), rect(other).centre_y())});
  EXPECT_EQ(clicks, 0);
}

TEST(CutDecimals, ShowsTheShortestFormCutToThePrecision) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {16.5, 0, "16"},  // the ticks dialer's + 0.5 rounds halves up
      {171.85557298285715, 1, "171.8"},
      {0.29, 2, "0.29"},  // not 0.28: the decimal form is cut, not the binary value
      {70.0, 2, "70.00"},
      {50.12454212, 3, "50.124"},
      {-0.5, 0, "0"},
      {16000, 0, "16000"},
  };
  for (const Case& c : cases) EXPECT_EQ(cut_decimals(c.value, c.decimals), c.text) << c.value;
}

TEST_F(WidgetsTest, DialerShowsItsValueLimitedToItsRange) {
  const WidgetId hold = id(), bpm = id(), nan_dialer = id();
  pass([&] {
    number_dialer(ui, hold, {80, 20}, at_inner_top_left(), "H", 20000, 0, 16000, 0);
    number_dialer(ui, bpm, {100, 20}, right_of(hold, 16), "BPM", 171.85557298285715, 62.5, 200, 1);
    number_dialer(ui, nan_dialer, {40, 20}, right_of(bpm, 16), "", std::nan(""), 1, 24, 0);
  });
  EXPECT_EQ(ui_widget(ui, hold)->value, 16000);
  EXPECT_EQ(ui_widget(ui, hold)->text, "H: 16000");
  EXPECT_EQ(ui_widget(ui, bpm)->value, 171.8);
  EXPECT_EQ(ui_widget(ui, bpm)->text, "BPM: 171.8");
  EXPECT_EQ(ui_widget(ui, nan_dialer)->text, "1");
}

TEST_F(WidgetsTest, DialerFollowsDragsAndWheelNotches) {
  const WidgetId d = id();
  double stored = 20000;  // above the range, as a loaded project may hold
  auto widgets = [&] {
    if (auto v = number_dialer(ui, d, {80, 20}, at_inner_top_left(), "H", stored, 0, 16000, 0)) stored = *v;
  };
  pass(widgets);
  const Rect r = rect(d);
  // Pressing without moving leaves a value outside the range alone.
  pass(widgets, click(r));
  EXPECT_EQ(stored, 20000);
  // 200 per pixel (range / width), from the value shown.
  pass(widgets, {press(r.centre_x(), r.centre_y()), move(r.centre_x() - 10, r.centre_y())});
  EXPECT_EQ(stored, 14000);
  pass(widgets, {move(r.centre_x() - 10.5, r.centre_y() + 50), release(r.centre_x() - 10.5, r.centre_y() + 50)});
  EXPECT_EQ(stored, 13900);
  pass(widgets, {press(r.centre_x(), r.centre_y()), move(r.centre_x() - 500, r.centre_y())});
  EXPECT_EQ(stored, 0);  // limited to the range
  pass(widgets, {release(r.centre_x() - 500, r.centre_y())});
  // One notch is one unit of the last decimal shown.
  pass(widgets, {wheel(r.centre_x(), r.centre_y(), 3)});
  EXPECT_EQ(stored, 3);
  pass(widgets, {wheel(r.centre_x(), r.centre_y(), -1)});
  EXPECT_EQ(stored, 2);

  const WidgetId ticks = id();
  double tpr = 70.0;
  auto row = [&] {
    if (auto v = number_dialer(ui, ticks, {100, 20}, at_inner_top_left(), "1/16", tpr, 1, 800, 2)) tpr = *v;
  };
  pass(row);
  pass(row, {wheel(rect(ticks).centre_x(), rect(ticks).centre_y(), 73000)});
  EXPECT_EQ(tpr, 800.0);
  pass(row, {wheel(rect(ticks).centre_x(), rect(ticks).centre_y(), -79999)});
  EXPECT_EQ(tpr, 1.0);
}

TEST_F(WidgetsTest, SliderReportsTheValueUnderThePointer) {
  const WidgetId s = id();
  double cutoff = 2047;
  std::optional<double> reported;
  auto widgets = [&] {
    reported = slider(ui, s, {200, 20}, at_inner_top_left(), "f: 2047", cutoff, 0, 2047);
    if (reported) cutoff = *reported;
  };
  pass(widgets);
  const Rect r = rect(s);
  pass(widgets, click(r.right() + 30, r.centre_y()));
  EXPECT_FALSE(reported);  // already at the top
  pass(widgets, {press(r.x, r.centre_y())});
  EXPECT_EQ(cutoff, 0);
  pass(widgets, {move(r.centre_x(), r.y - 40)});
  EXPECT_EQ(cutoff, 2047 / 2.0);
  pass(widgets, {release(r.right(), r.centre_y())});
  EXPECT_EQ(cutoff, 2047);
  pass(widgets, {move(r.x, r.centre_y())});
  EXPECT_EQ(cutoff, 2047);  // released: moving does nothing
}

TEST_F(WidgetsTest, DropDownListOpensOverEverythingAndReportsThePick) {
  constexpr std::array<std::string_view, 3> items = {"1/16", "1/32", "1/64"};
  const WidgetId list = id(), under = id();
  std::optional<size_t> selected = 0;
  std::optional<size_t> picked;
  int under_clicks = 0;
  auto widgets = [&] {
    picked = drop_down_list(ui, list, {100, 20}, at_inner_top_left(), items, selected);
    if (picked) selected = picked;
    under_clicks += button(ui, under, {100, 20}, below(list, 0), "");
  };
  pass(widgets);
  EXPECT_EQ(ui_widget(ui, list)->text, "1/16");
  pass(widgets, click(rect(list)));
  ASSERT_TRUE(ui_list_item_rect(ui, list, 2));
  const Rect item1 = *ui_list_item_rect(ui, list, 1);
  EXPECT_EQ(item1.y, rect(under).y);  // the open list lies over the button below
  pass(widgets, click(item1));
  EXPECT_EQ(picked, 1u);
  EXPECT_EQ(under_clicks, 0);
  EXPECT_FALSE(ui_list_item_rect(ui, list, 0));  // closed again
  pass(widgets);
  EXPECT_EQ(ui_widget(ui, list)->selected, 1);

  // A press beside an open list only closes it.
  pass(widgets, click(rect(list)));
  pass(widgets, click(rect(list).right() + 100, rect(list).centre_y()));
  EXPECT_FALSE(picked);
  EXPECT_FALSE(ui_list_item_rect(ui, list, 0));

  // A selection outside the items shows none and reads nothing beyond them.
  selected = 7;
  pass(widgets);
  EXPECT_EQ(ui_widget(ui, list)->selected, -1);
  EXPECT_EQ(ui_widget(ui, list)->text, "");
}

TEST_F(WidgetsTest, TextBoxReportsEdits) {
  const WidgetId box = id();
  std::string name = "default";
  std::optional<std::string> edited;
  auto widgets = [&] {
    edited = text_box(ui, box, {180, 20}, at_inner_top_left(), name);
    if (edited) name = *edited;
  };
  pass(widgets);
  pass(widgets, click(rect(box).right() - 2, rect(box).centre_y()));
  EXPECT_FALSE(edited);
  ImGui::GetIO().AddInputCharactersUTF8("Xy");
  pass(widgets);
  EXPECT_EQ(edited, "defaultXy");
  pass(widgets);
  EXPECT_FALSE(edited);
}

TEST_F(WidgetsTest, TallContentScrollsWithoutChangingValues) {
  const WidgetId top = id(), low = id(), bar = id();
  int low_clicks = 0;
  auto widgets = [&] {
    rectangle(ui, top, {100, 20}, at_inner_top_left());
    low_clicks += button(ui, low, {100, 100}, at(x_inner(0), y_inner(760)), "");
    canvas_scrollbar(ui, bar);
  };
  pass(widgets);
  // 30 + 760 + 100 + 30 = 920 of content in 837 px: 83 px to scroll.
  EXPECT_EQ(ui.max_scroll, 83);
  ASSERT_NE(ui_widget(ui, bar), nullptr);
  EXPECT_EQ(rect(bar).h, 837);
  EXPECT_EQ(rect(bar).right(), 1632);
  pass(widgets, {wheel(800, 400, -2)});
  EXPECT_EQ(rect(top).y, 30 - 40);
  pass(widgets, {wheel(800, 400, -10)});
  EXPECT_EQ(rect(top).y, 30 - 83);  // no further than the content goes
  EXPECT_EQ(low_clicks, 0);
  pass(widgets, {wheel(800, 400, 10)});
  EXPECT_EQ(rect(top).y, 30);
  // Dragging the bar down by its whole travel scrolls to the end.
  const Rect track = rect(bar);
  pass(widgets, {press(track.centre_x(), 10), move(track.centre_x(), 837), release(track.centre_x(), 837)});
  pass(widgets);
  EXPECT_EQ(rect(top).y, 30 - 83);
  EXPECT_EQ(low_clicks, 0);

  // Short content: nothing to scroll, no bar.
  pass([&] { rectangle(ui, top, {100, 20}, at_inner_top_left()); canvas_scrollbar(ui, bar); });
  pass([&] { rectangle(ui, top, {100, 20}, at_inner_top_left()); canvas_scrollbar(ui, bar); });
  EXPECT_EQ(ui_widget(ui, bar), nullptr);
  EXPECT_EQ(rect(top).y, 30);
}

TEST_F(WidgetsTest, RedrawOnlyWhenTheDrawingChanged) {
  const WidgetId b = id();
  Color colour = rgb(52, 101, 164);
  auto widgets = [&] { button(ui, b, {80, 20}, at_inner_top_left(), "LOAD", colour); };
  DrawChanges changes;
  EXPECT_TRUE(draw_data_changed(changes, *pass(widgets)));
  EXPECT_FALSE(draw_data_changed(changes, *pass(widgets)));
  colour = rgb(204, 0, 0);
  EXPECT_TRUE(draw_data_changed(changes, *pass(widgets)));
  EXPECT_FALSE(draw_data_changed(changes, *pass(widgets)));
}

TEST_F(WidgetsTest, NoIniFileIsWritten) { EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr); }

}  // namespace
