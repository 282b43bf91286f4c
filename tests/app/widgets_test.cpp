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
Events double_click(const Rect& r) {
  return {press(r.centre_x(), r.centre_y()), release(r.centre_x(), r.centre_y()), press(r.centre_x(), r.centre_y()),
          release(r.centre_x(), r.centre_y())};
}
PointerEvent with_shift(PointerEvent e) {
  e.shift = true;
  return e;
}
PointerEvent with_ctrl(PointerEvent e) {
  e.ctrl = true;
  return e;
}
// `seconds` after the start of its pass.
PointerEvent at_time(PointerEvent e, double seconds) {
  e.time = seconds;
  return e;
}

struct WidgetsTest : testing::Test {
  Ui ui{make_theme(), {1632, 837}};
  WidgetId canvas_id = ui.id_generator.make();

  WidgetsTest() {
    auto bytes = read_file_bytes(std::filesystem::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE);
    EXPECT_FALSE(ui_add_font(ui, std::get<std::vector<uint8_t>>(std::move(bytes))));
    ui_build_font_atlas(ui);
  }

  WidgetId id() { return ui.id_generator.make(); }

  // Passes lie a second apart, more than a double click's time; an event's
  // own time counts from the start of its pass.
  double clock = 0;

  ImDrawData* pass(const std::function<void()>& widgets, Events events = {}) {
    clock += 1;
    for (PointerEvent& e : events) e.time += clock;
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

TEST_F(WidgetsTest, DialerDragsFromTheValueShownWhereverThePointerGoes) {
  const WidgetId d = id();
  double stored = 20000;  // above the range, as a loaded project may hold
  auto widgets = [&] {
    if (auto v = number_dialer(ui, d, {80, 20}, at_inner_top_left(), "H", stored, 0, 16000, 0)) stored = *v;
  };
  pass(widgets);
  const Rect r = rect(d);
  const double x = r.centre_x(), y = r.centre_y();
  // Pressing without moving leaves a value outside the range alone.
  pass(widgets, click(r));
  EXPECT_EQ(stored, 20000);
  // 16000 in 300 px, from the value shown; the pointer leaves the widget.
  pass(widgets, {press(x, y), move(x - 150, y)});
  EXPECT_EQ(stored, 8000);
  pass(widgets, {move(x - 153, y + 50), release(x - 153, y + 50)});
  EXPECT_EQ(stored, 7840);
  // Beyond the end the value stays there; back again it moves at once.
  pass(widgets, {press(x, y), move(x - 500, y)});
  EXPECT_EQ(stored, 0);
  pass(widgets, {move(x - 497, y), release(x - 497, y)});
  EXPECT_EQ(stored, 160);
  // Shift, pressed in the middle of a drag, makes the following steps finer.
  pass(widgets, {press(x, y), move(x + 30, y), with_shift(move(x + 60, y)), with_shift(release(x + 60, y))});
  EXPECT_EQ(stored, 160 + 1600 + 160);
}

TEST_F(WidgetsTest, DialerStepsReachEveryValueOfSmallRangesAndCrossLargeOnesIn300Px) {
  struct Case {
    const char* name;
    double min, max;
    int decimals;
    double start;
    double dx;
    bool shift;
    double expected;
  };
  const Case cases[] = {
      // Integer ranges that fit in 300 px: one unit per pixel; Shift cannot
      // go below the last decimal.
      {"A", 0, 15, 0, 0, 7, false, 7},
      {"A with Shift", 0, 15, 0, 0, 7, true, 7},
      {"Q to its top", 0, 255, 0, 0, 255, false, 255},
      // Larger or finer ranges: the whole range in 300 px, a tenth with Shift.
      {"H", 0, 16000, 0, 0, 3, false, 160},
      {"H with Shift", 0, 16000, 0, 0, 30, true, 160},
      {"t across", 1, 800, 0, 1, 300, false, 800},
      {"f", 0, 800, 3, 5, 1, false, 7.666},
      {"f with Shift", 0, 800, 3, 5, 1, true, 5.266},
      {"f across", 0, 800, 3, 0, 300, false, 800},
      {"BPM", 62.5, 200, 1, 100, 12, false, 105.5},
  };
  for (const Case& c : cases) {
    const WidgetId d = id();
    double stored = c.start;
    auto widgets = [&] {
      if (auto v = number_dialer(ui, d, {100, 20}, at_inner_top_left(), "", stored, c.min, c.max, c.decimals)) {
        stored = *v;
      }
    };
    pass(widgets);
    const Rect r = rect(d);
    PointerEvent to = move(r.centre_x() + c.dx, r.centre_y());
    to.shift = c.shift;
    pass(widgets, {press(r.centre_x(), r.centre_y()), to, release(to.x, to.y)});
    EXPECT_EQ(stored, c.expected) << c.name;
  }
}

TEST_F(WidgetsTest, DialerWheelNotchIsOneUnitOrWithShiftOneLastDecimal) {
  const WidgetId f = id(), ticks = id();
  double freq = 5.0;
  double tpr = 70.0;
  auto widgets = [&] {
    if (auto v = number_dialer(ui, f, {100, 20}, at_inner_top_left(), "f", freq, 0, 800, 3)) freq = *v;
    if (auto v = number_dialer(ui, ticks, {100, 20}, right_of(f, 16), "1/16", tpr, 1, 800, 2)) tpr = *v;
  };
  pass(widgets);
  const double fx = rect(f).centre_x(), fy = rect(f).centre_y();
  pass(widgets, {wheel(fx, fy, 1)});
  EXPECT_EQ(freq, 6.0);
  pass(widgets, {with_shift(wheel(fx, fy, 1))});
  EXPECT_EQ(freq, 6.001);
  pass(widgets, {wheel(fx, fy, -2), with_shift(wheel(fx, fy, -3))});
  EXPECT_EQ(freq, 3.998);
  // Notches add up exactly and end at the range.
  const double tx = rect(ticks).centre_x(), ty = rect(ticks).centre_y();
  pass(widgets, {with_shift(wheel(tx, ty, 73000))});
  EXPECT_EQ(tpr, 800.0);
  pass(widgets, {with_shift(wheel(tx, ty, -79999))});
  EXPECT_EQ(tpr, 1.0);
  pass(widgets, {wheel(tx, ty, 69)});
  EXPECT_EQ(tpr, 70.0);
}

TEST(TypedNumber, ReadsDecimalNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> number;
  };
  const Case cases[] = {
      {"500", 500},           {" 60 ", 60},           {"-5", -5},           {"60.125", 60.125},
      {".5", 0.5},            {"1e3", 1000},          {"abc", std::nullopt}, {"12abc", std::nullopt},
      {"", std::nullopt},     {"  ", std::nullopt},   {"nan", std::nullopt}, {"inf", std::nullopt},
      {"1e999", std::nullopt}, {"1 2", std::nullopt}, {"--1", std::nullopt}, {"16,000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(typed_number(c.text), c.number) << '"' << c.text << '"';
}

TEST_F(WidgetsTest, DialerEntryOpensOnADoubleClickOrCtrlClickAndClosesOnAPressElsewhere) {
  const WidgetId d = id(), other = id();
  bool show_dialer = true;
  int other_clicks = 0;
  auto widgets = [&] {
    if (show_dialer) number_dialer(ui, d, {80, 20}, at_inner_top_left(), "H", 100, 0, 16000, 0);
    other_clicks += button(ui, other, {80, 20}, at(x_inner(200), y_inner(0)), "");
  };
  pass(widgets);
  const Rect r = rect(d);
  const double x = r.centre_x(), y = r.centre_y();
  struct Case {
    const char* name;
    Events events;
    bool opens;
  };
  const Case cases[] = {
      {"double click", {press(x, y), release(x, y), at_time(press(x, y), 0.4), at_time(release(x, y), 0.4)}, true},
      {"second click too late", {press(x, y), release(x, y), at_time(press(x, y), 0.6), at_time(release(x, y), 0.6)},
       false},
      {"second click too far", {press(x, y), release(x, y), press(x + 7, y), release(x + 7, y)}, false},
      {"one click", click(r), false},
      {"Ctrl+click", {with_ctrl(press(x, y)), release(x, y)}, true},
  };
  for (const Case& c : cases) {
    pass(widgets, c.events);
    EXPECT_EQ(ui_open_entry(ui) == d, c.opens) << c.name;
    EXPECT_EQ(ui_text_took_keys(ui), c.opens) << c.name;
    // A press elsewhere closes it and still reaches what it lands on.
    pass(widgets, click(rect(other)));
    EXPECT_EQ(ui_open_entry(ui), 0u) << c.name;
    EXPECT_EQ(other_clicks, 1) << c.name;
    other_clicks = 0;
  }
  // A press on the open entry keeps it open; the entry closes when its
  // dialer is no longer set.
  pass(widgets, double_click(r));
  ASSERT_EQ(ui_open_entry(ui), d);
  pass(widgets, click(r));
  EXPECT_EQ(ui_open_entry(ui), d);
  show_dialer = false;
  pass(widgets);
  EXPECT_EQ(ui_open_entry(ui), 0u);
  pass(widgets);
  EXPECT_FALSE(ui_text_took_keys(ui));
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

TEST_F(WidgetsTest, AWheelNotchOverADialerTurnsItAndScrollsNothing) {
  const WidgetId dialer = id(), low = id();
  double value = 5;
  auto widgets = [&] {
    if (auto v = number_dialer(ui, dialer, {80, 20}, at_inner_top_left(), "A", value, 0, 15, 0)) value = *v;
    rectangle(ui, low, {100, 100}, at(x_inner(0), y_inner(760)));
  };
  pass(widgets);
  ASSERT_GT(ui.max_scroll, 0);
  const Rect r = rect(dialer);
  pass(widgets, {wheel(r.centre_x(), r.centre_y(), -1)});
  EXPECT_EQ(value, 4);
  EXPECT_EQ(ui.scroll_y, 0);
  // Beside it, the notch scrolls.
  pass(widgets, {wheel(r.right() + 10, r.centre_y(), -1)});
  EXPECT_EQ(value, 4);
  EXPECT_GT(ui.scroll_y, 0);
}

// Escape (ui_cancel) while the pointer holds a widget that has no value to
// put back: the press is let go, and the release that follows makes no
// click; the scrollbar puts the canvas back where the press found it.
TEST_F(WidgetsTest, EscapeLetsGoOfAHeldWidgetWithoutAClick) {
  constexpr std::array<std::string_view, 3> items = {"1/16", "1/32", "1/64"};
  const WidgetId b = id(), t = id(), list = id(), low = id(), bar = id();
  int clicks = 0;
  std::vector<bool> states;
  std::optional<size_t> picked;
  auto widgets = [&] {
    clicks += button(ui, b, {80, 20}, at_inner_top_left(), "SAVE");
    for (bool s : toggle(ui, t, {20, 20}, right_of(b, 10), false, "")) states.push_back(s);
    if (auto p = drop_down_list(ui, list, {100, 20}, right_of(t, 10), items, 0)) picked = p;
    rectangle(ui, low, {100, 100}, at(x_inner(0), y_inner(760)));  // tall enough to scroll
    canvas_scrollbar(ui, bar);
  };
  struct Case {
    const char* name;
    WidgetId held;
    double drag_y;  // down by this much while held
  };
  const Case cases[] = {{"button", b, 0}, {"toggle", t, 0}, {"list box", list, 0}, {"scrollbar", bar, 300}};
  for (const Case& c : cases) {
    clicks = 0;
    states.clear();
    picked.reset();
    pass(widgets);
    ASSERT_GT(ui.max_scroll, 0) << c.name;
    const Rect r = rect(c.held);
    const double x = r.centre_x(), y = c.held == bar ? 10 : r.centre_y();
    std::vector<PointerEvent> none;
    pass(widgets, {press(x, y), move(x, y + c.drag_y)});
    if (c.held == bar) {
      EXPECT_GT(ui.scroll_y, 0) << c.name;
    }
    ASSERT_EQ(ui.pressed, (Target{c.held, -1})) << c.name;

    EXPECT_TRUE(ui_cancel(ui, none)) << c.name;
    EXPECT_EQ(ui.scroll_y, 0) << c.name;
    pass(widgets, {move(x + 1, y + c.drag_y + 10)});
    pass(widgets, {release(x, y)});
    EXPECT_EQ(clicks, 0) << c.name;
    EXPECT_TRUE(states.empty()) << c.name;
    EXPECT_EQ(ui.open_list, 0u) << c.name;
    EXPECT_FALSE(picked) << c.name;
    EXPECT_EQ(ui.scroll_y, 0) << c.name;
    EXPECT_FALSE(ui_cancel(ui, none)) << c.name << ": nothing is held now";
  }
  // The widgets take presses again.
  clicks = 0;
  pass(widgets, click(rect(b)));
  EXPECT_EQ(clicks, 1);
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
