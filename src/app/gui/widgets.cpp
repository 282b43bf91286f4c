#include "app/gui/widgets.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace ui_detail;

namespace widget {

namespace {

constexpr double SCROLL_PER_NOTCH = 20;
constexpr double SCROLLBAR_WIDTH = 10;
constexpr double LIST_TEXT_PAD = 3;

// Dialer input. A drag crosses a dialer's whole range in DRAG_SPAN px,
// except that an integer dialer whose range fits in them moves
// INTEGER_DRAG_STEP per pixel, so that it reaches every value; Shift divides
// the step by FINE_DRAG_DIVISOR. A wheel notch moves WHEEL_NOTCH_STEP (Shift:
// one unit of the last decimal).
constexpr double DRAG_SPAN = 300;
constexpr double INTEGER_DRAG_STEP = 1;
constexpr double FINE_DRAG_DIVISOR = 10;
constexpr double WHEEL_NOTCH_STEP = 1;

// The frame of the text box, which lies in a frame of its own.
constexpr Color NO_FILL{0, 0, 0, 0};

ImU32 u32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(to_imvec4(c)); }

Color or_theme(const Color& c, const Color& theme) { return c == THEME_COLOR ? theme : c; }

Color mix(const Color& c, const Color& toward, float amount) {
  return {c.r + (toward.r - c.r) * amount, c.g + (toward.g - c.g) * amount, c.b + (toward.b - c.b) * amount, c.a};
}

// An off toggle, a slider's empty part and a dialer's typed entry.
Color dimmed(const Color& c) { return mix(c, {0, 0, 0, 1}, 0.5f); }

Color highlighted(const Ui& ui, WidgetId id, const Color& c) {
  if (ui.pressed.id == id && ui.hovered.id == id) return mix(c, {0, 0, 0, 1}, 0.25f);
  if (ui.hovered.id == id) return mix(c, {1, 1, 1, 1}, 0.15f);
  return c;
}

ImVec2 v2(double x, double y) { return ImVec2(static_cast<float>(x), static_cast<float>(y)); }

void fill(ImDrawList* dl, const Rect& r, const Color& c) {
  dl->AddRectFilled(v2(r.x, r.y), v2(r.right(), r.bottom()), u32(c));
}

float size_or_medium(const Ui& ui, float font_size) {
  return font_size > 0 ? font_size : ui.theme.font_size_medium;
}

// Text at its font size, clipped to `clip`; centred in it or left-aligned.
void draw_text(const Ui& ui, ImDrawList* dl, const Rect& clip, std::string_view text, float size, const Color& c,
               bool centred) {
  if (text.empty()) return;
  const double w = text_width(ui, text, size);
  const double x = centred ? clip.centre_x() - w / 2 : clip.x + LIST_TEXT_PAD;
  const double y = clip.centre_y() - size / 2.0;
  const ImVec4 clip_rect(static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.right()),
                         static_cast<float>(clip.bottom()));
  dl->AddText(font(ui, size), size, v2(std::round(x), std::round(y)), u32(c), text.data(),
              text.data() + text.size(), 0.0f, &clip_rect);
}

void draw_border(const Ui& ui, ImDrawList* dl, const Rect& r) {
  if (ui.theme.border_width <= 0) return;
  const double half = ui.theme.border_width / 2;
  dl->AddRect(v2(r.x + half, r.y + half), v2(r.right() - half, r.bottom() - half), u32(ui.theme.border), 0.0f,
              0, static_cast<float>(ui.theme.border_width));
}

// The border and text over a widget's fill, and its record.
WidgetRecord& finish(Ui& ui, WidgetId id, WidgetKind kind, const Rect& r, const Color& colour,
                     std::string_view text, float font_size, bool centred) {
  draw_border(ui, ui.draw_list, r);
  draw_text(ui, ui.draw_list, r, text, font_size, ui.theme.label, centred);
  WidgetRecord& rec = record(ui, id, kind, r, true);
  rec.color = colour;
  rec.text = text;
  return rec;
}

double clamp_or_min(double value, double min, double max) {
  if (std::isnan(value)) return min;
  return std::clamp(value, min, max);
}

double parse(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The pointer events at which the widget `id` is held in this pass, from a
// press on it (or one held since an earlier pass) to the release. Calls
// `on_press(event, is_final_press)` for a press on it, `on_drag(event)` for
// each later position while held and `on_wheel(event)` for each wheel event
// over it.
template <class OnPress, class OnDrag, class OnWheel>
void follow_pointer(const Ui& ui, WidgetId id, OnPress on_press, OnDrag on_drag, OnWheel on_wheel) {
  bool held = ui.pressed_at_start.id == id && ui.pressed_at_start.item < 0;
  for (size_t i = 0; i < ui.events.size(); ++i) {
    const PointerEvent& e = ui.events[i];
    const Target& t = ui.targets[i];
    switch (e.kind) {
      case PointerEvent::Kind::Press:
        held = t.id == id && t.item < 0;
        if (held) on_press(e, static_cast<int>(i) == ui.final_press);
        break;
      case PointerEvent::Kind::Move:
        if (held) on_drag(e);
        break;
      case PointerEvent::Kind::Release:
        if (held) on_drag(e);
        held = false;
        break;
      case PointerEvent::Kind::Wheel:
        if (t.id == id && t.item < 0) on_wheel(e);
        break;
    }
  }
}

void no_wheel(const PointerEvent&) {}

// Last-decimal units in one unit of a dialer with `decimals`.
double units_per_one(int decimals) { return std::pow(10.0, decimals); }

// A dialer's change per pixel of drag.
double drag_step(double min, double max, int decimals, bool fine) {
  const double range = max - min;
  double step = decimals == 0 && range <= DRAG_SPAN ? INTEGER_DRAG_STEP : range / DRAG_SPAN;
  if (fine) step /= FINE_DRAG_DIVISOR;
  return std::max(step, 1 / units_per_one(decimals));
}

// In the pass after Escape cancelled the press on dialer or slider `id`:
// the value its caller gave when the press began, unless it has it again.
std::optional<double> given_back(const Ui& ui, WidgetId id, double value) {
  if (ui.cancelled_press != id || ui.press_value == value) return std::nullopt;
  return ui.press_value;
}

// The value that the pointer dials on dialer `id` in this pass, if it
// dials one: a drag from the value shown, then the wheel notches over it.
// `given` is the caller's value, kept while a press holds the dialer.
std::optional<double> dialled(Ui& ui, WidgetId id, double given, double shown, double min, double max,
                              int decimals) {
  std::optional<double> value;
  // A drag goes on from where the last pass left it.
  double x = ui.drag_x;
  double dragged = ui.drag_value;
  double notch_units = 0;
  const double per_one = units_per_one(decimals);
  follow_pointer(
      ui, id,
      [&](const PointerEvent& e, bool final_press) {
        x = e.x;
        dragged = shown;
        if (final_press) ui.press_value = given;
      },
      [&](const PointerEvent& e) {
        dragged = clamp_or_min(dragged + (e.x - x) * drag_step(min, max, decimals, e.shift), min, max);
        x = e.x;
        value = dragged;
      },
      [&](const PointerEvent& e) { notch_units += std::round(e.wheel) * (e.shift ? 1 : WHEEL_NOTCH_STEP * per_one); });
  if (ui.pressed.id == id && ui.pressed.item < 0) {
    ui.drag_x = x;
    ui.drag_value = dragged;
  }
  if (notch_units != 0) {
    // In whole units of the last decimal, so that notches add up exactly.
    value = (std::round(value.value_or(shown) * per_one) + notch_units) / per_one;
  }
  return value;
}

// Dear ImGui's one-line text field over `r`, in the GUI's font, editing
// `text` in place; gives what the toolkit's field gives. `take_keyboard`
// asks the toolkit to give it the keyboard from the next pass on.
bool input_text(Ui& ui, WidgetId id, const Rect& r, std::string& text, const Color& text_colour,
                const Color& fill_colour, ImGuiInputTextFlags flags, bool take_keyboard) {
  const float font_size = ui.theme.font_size_medium;
  ImGui::SetCursorScreenPos(v2(r.x, r.y));
  ImGui::PushID(static_cast<int>(id));
  ImGui::PushFont(font(ui, font_size));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, v2(2, std::max(0.0, (r.h - font_size) / 2)));
  ImGui::PushStyleColor(ImGuiCol_FrameBg, to_imvec4(fill_colour));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, to_imvec4(fill_colour));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, to_imvec4(fill_colour));
  ImGui::PushStyleColor(ImGuiCol_Text, to_imvec4(text_colour));
  ImGui::SetNextItemWidth(static_cast<float>(r.w));
  if (take_keyboard) ImGui::SetKeyboardFocusHere();
  const bool result = ImGui::InputText("##text", &text, flags);
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar();
  ImGui::PopFont();
  ImGui::PopID();
  return result;
}

// The entry typed over dialer `id`: it opens with the value shown, all of
// it selected, so that typing replaces it. Return gives the number typed
// (none when the text is not one) and closes it.
std::optional<double> typed_entry(Ui& ui, WidgetId id, const Rect& r, const std::string& shown_text,
                                  const Color& fill_colour) {
  ui.entry_set = true;
  const bool opening = ui.entry_opened;
  if (opening) {
    ui.entry_text = shown_text;
    ui.entry_opened = false;
  }
  const bool returned = input_text(ui, id, r, ui.entry_text, ui.theme.label, fill_colour,
                                   ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue, opening);
  if (returned) {
    const std::optional<double> typed = typed_number(ui.entry_text);
    close_entry(ui);
    return typed;
  }
  return std::nullopt;
}

}  // namespace

std::string cut_decimals(double value, int decimals) {
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string s = error == std::errc() ? std::string(buffer, end) : std::string("0");
  size_t dot = s.find('.');
  if (decimals <= 0) {
    if (dot != std::string::npos) s.resize(dot);
  } else {
    if (dot == std::string::npos) {
      dot = s.size();
      s += '.';
    }
    s.resize(dot + 1 + static_cast<size_t>(decimals), '0');
  }
  // A negative value cut to zero shows no sign.
  if (s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

std::optional<double> typed_number(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view s = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  double v = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

void canvas(Ui& ui, WidgetId id) {
  const ImGuiIO& io = ImGui::GetIO();
  const Rect window{0, 0, io.DisplaySize.x, io.DisplaySize.y};
  // Wheel notches that no dialer takes scroll the canvas.
  for (size_t i = 0; i < ui.events.size(); ++i) {
    if (ui.events[i].kind != PointerEvent::Kind::Wheel || is_dialer(ui, ui.targets[i])) continue;
    ui.scroll_y -= ui.events[i].wheel * SCROLL_PER_NOTCH;
  }
  ui.scroll_y = std::clamp(ui.scroll_y, 0.0, ui.max_scroll);

  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(v2(window.w, window.h));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, to_imvec4(ui.theme.background));
  ImGui::Begin("##canvas", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoNav);
  ui.canvas_open = true;
  ui.draw_list = ImGui::GetWindowDrawList();
  ui.canvas = id;
  ui.canvas_rect = window;
  const double m = ui.inner_margin;
  ui.inner = {window.x + m, window.y + m - ui.scroll_y, window.w - 2 * m, window.h - 2 * m};
  WidgetRecord& r = record(ui, id, WidgetKind::Canvas, window, false);
  r.color = ui.theme.background;
}

void canvas_scrollbar(Ui& ui, WidgetId id) {
  fit_scroll(ui);
  if (ui.max_scroll <= 0) return;
  const Rect& c = ui.canvas_rect;

  const Rect track{c.right() - SCROLLBAR_WIDTH, c.y, SCROLLBAR_WIDTH, c.h};
  const double handle_h = std::max(20.0, c.h * c.h / (c.h + ui.max_scroll));
  const double travel = track.h - handle_h;
  double origin_y = ui.drag_y;
  double origin_scroll = ui.drag_value;
  bool dragged = false;
  double new_scroll = ui.scroll_y;
  follow_pointer(
      ui, id,
      [&](const PointerEvent& e, bool final_press) {
        origin_y = e.y;
        origin_scroll = ui.scroll_y;
        if (final_press) {
          ui.drag_y = e.y;
          ui.drag_value = ui.scroll_y;
          ui.press_value = ui.scroll_y;
        }
      },
      [&](const PointerEvent& e) {
        new_scroll = origin_scroll + (e.y - origin_y) * ui.max_scroll / travel;
        dragged = true;
      },
      no_wheel);
  if (dragged) ui.scroll_y = std::clamp(new_scroll, 0.0, ui.max_scroll);

  WidgetRecord& r = record(ui, id, WidgetKind::Scrollbar, track, true);
  r.value = ui.scroll_y;
  r.max = ui.max_scroll;
  r.color = ui.theme.shape;
  const bool shown = ui.hovered.id == id || ui.pressed.id == id;
  if (!shown) return;
  const double handle_y = track.y + travel * ui.scroll_y / ui.max_scroll;
  fill(ui.draw_list, track, mix(ui.theme.background, {0, 0, 0, 1}, 0.3f));
  fill(ui.draw_list, {track.x + 2, handle_y, track.w - 4, handle_h}, ui.theme.shape);
}

void text(Ui& ui, WidgetId id, const Place& place, std::string_view s, float font_size, Color color) {
  const double lines = 1.0 + static_cast<double>(std::count(s.begin(), s.end(), '\n'));
  const Rect r = ui_detail::place(ui, place, {text_width(ui, s, font_size), font_size * lines});
  const Color c = or_theme(color, ui.theme.label);
  if (!s.empty()) {
    ui.draw_list->AddText(font(ui, font_size), font_size, v2(r.x, r.y), u32(c), s.data(), s.data() + s.size());
  }
  WidgetRecord& rec = record(ui, id, WidgetKind::Text, r, false);
  rec.color = c;
  rec.text = s;
}

void rectangle(Ui& ui, WidgetId id, Size size, const Place& place, Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  const Color c = or_theme(color, ui.theme.shape);
  fill(ui.draw_list, r, c);
  record(ui, id, WidgetKind::Rectangle, r, false).color = c;
}

void bordered_rectangle(Ui& ui, WidgetId id, Size size, const Place& place, Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  const Color c = or_theme(color, ui.theme.shape);
  fill(ui.draw_list, r, c);
  draw_border(ui, ui.draw_list, r);
  record(ui, id, WidgetKind::BorderedRectangle, r, false).color = c;
}

int button(Ui& ui, WidgetId id, Size size, const Place& place, std::string_view label, Color color,
           float font_size) {
  const Rect r = ui_detail::place(ui, place, size);
  const int count = click_count(ui, id);
  const Color c = or_theme(color, ui.theme.shape);
  fill(ui.draw_list, r, highlighted(ui, id, c));
  finish(ui, id, WidgetKind::Button, r, c, label, size_or_medium(ui, font_size), true);
  return count;
}

std::vector<bool> toggle(Ui& ui, WidgetId id, Size size, const Place& place, bool on, std::string_view label,
                         Color color, float font_size) {
  const Rect r = ui_detail::place(ui, place, size);
  std::vector<bool> states;
  const int count = click_count(ui, id);
  bool state = on;
  for (int i = 0; i < count; ++i) {
    state = !state;
    states.push_back(state);
  }
  const Color c = or_theme(color, ui.theme.shape);
  const Color shown = on ? c : dimmed(c);
  fill(ui.draw_list, r, highlighted(ui, id, shown));
  finish(ui, id, WidgetKind::Toggle, r, c, label, size_or_medium(ui, font_size), true).on = on;
  return states;
}

std::optional<double> number_dialer(Ui& ui, WidgetId id, Size size, const Place& place, std::string_view label,
                                    double value, double min, double max, int decimals, Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  // After a drag that Escape cancelled, the pass goes on from the value put back.
  const std::optional<double> put_back = given_back(ui, id, value);
  if (put_back) value = *put_back;
  // What the dialer shows for a value: limited to the range, cut to its decimals.
  const auto as_shown = [&](double v) { return cut_decimals(clamp_or_min(v, min, max), decimals); };
  const std::string shown_text = as_shown(value);
  const double shown = parse(shown_text);

  const Color c = or_theme(color, ui.theme.shape);
  fill(ui.draw_list, r, highlighted(ui, id, c));
  const std::string caption = label.empty() ? shown_text : std::string(label) + ": " + shown_text;
  WidgetRecord& rec = finish(ui, id, WidgetKind::NumberDialer, r, c, caption, ui.theme.font_size_medium, true);
  rec.value = shown;
  rec.min = min;
  rec.max = max;
  rec.decimals = decimals;

  const std::optional<double> asked = ui.entry == id ? typed_entry(ui, id, r, shown_text, dimmed(c))
                                                     : dialled(ui, id, value, shown, min, max, decimals);
  // Dialled or typed, the value goes as the dialer would show it.
  if (asked) {
    const double result = parse(as_shown(*asked));
    if (result != shown) return result;
  }
  return put_back;
}

std::optional<double> slider(Ui& ui, WidgetId id, Size size, const Place& place, std::string_view label,
                             double value, double min, double max, Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  const std::optional<double> put_back = given_back(ui, id, value);
  if (put_back) value = *put_back;
  auto value_at = [&](double x) { return min + std::clamp((x - r.x) / r.w, 0.0, 1.0) * (max - min); };
  std::optional<double> slid;
  follow_pointer(
      ui, id,
      [&](const PointerEvent& e, bool final_press) {
        slid = value_at(e.x);
        if (final_press) ui.press_value = value;
      },
      [&](const PointerEvent& e) { slid = value_at(e.x); }, no_wheel);

  const double shown = clamp_or_min(value, min, max);
  const Color c = or_theme(color, ui.theme.shape);
  fill(ui.draw_list, r, dimmed(c));
  const double fraction = max > min ? (shown - min) / (max - min) : 0;
  fill(ui.draw_list, {r.x, r.y, r.w * fraction, r.h}, highlighted(ui, id, c));
  WidgetRecord& rec = finish(ui, id, WidgetKind::Slider, r, c, label, ui.theme.font_size_medium, true);
  rec.value = shown;
  rec.min = min;
  rec.max = max;

  if (slid && *slid != value) return slid;
  return put_back;
}

std::optional<size_t> drop_down_list(Ui& ui, WidgetId id, Size size, const Place& place,
                                     std::span<const std::string_view> items, std::optional<size_t> selected,
                                     Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  std::optional<size_t> picked;
  std::vector<Target> events;
  clicks(ui, id, events);
  for (const Target& t : events) {
    if (t.item < 0) {
      ui.open_list = ui.open_list == id ? 0 : id;
    } else {
      if (static_cast<size_t>(t.item) < items.size()) picked = static_cast<size_t>(t.item);
      ui.open_list = 0;
    }
  }
  const bool has_item = selected && *selected < items.size();
  const std::string_view shown = has_item ? items[*selected] : std::string_view();

  const Color c = or_theme(color, ui.theme.shape);
  const float font_size = ui.theme.font_size_medium;
  fill(ui.draw_list, r, highlighted(ui, id, c));
  WidgetRecord& rec = finish(ui, id, WidgetKind::DropDownList, r, c, shown, font_size, false);
  rec.selected = has_item ? static_cast<int>(*selected) : -1;

  if (ui.open_list == id && !items.empty()) {
    // The list lies over the box and everything else, moved up where it
    // would leave the window.
    double width = r.w;
    for (std::string_view item : items) width = std::max(width, text_width(ui, item, font_size) + 2 * LIST_TEXT_PAD);
    const double height = r.h * static_cast<double>(items.size());
    const double window_h = ImGui::GetIO().DisplaySize.y;
    const double y = std::max(0.0, std::min(r.y, window_h - height));
    ui.open_list_rect = {r.x, y, width, height};
    ui.open_list_item_height = r.h;
    ui.open_list_set = true;
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    for (size_t i = 0; i < items.size(); ++i) {
      const Rect item{r.x, y + r.h * static_cast<double>(i), width, r.h};
      Color item_colour = has_item && i == *selected ? mix(c, {1, 1, 1, 1}, 0.3f) : c;
      if (ui.hovered.id == id && ui.hovered.item == static_cast<int>(i)) {
        item_colour = mix(item_colour, {0, 0, 0, 1}, 0.25f);
      }
      fill(fg, item, item_colour);
      draw_text(ui, fg, item, items[i], font_size, ui.theme.label, false);
    }
    fg->AddRect(v2(r.x, y), v2(r.x + width, y + height), u32(ui.theme.border));
  }
  return picked;
}

std::optional<std::string> text_box(Ui& ui, WidgetId id, Size size, const Place& place, const std::string& text,
                                    Color text_color) {
  const Rect r = ui_detail::place(ui, place, size);
  const Color c = or_theme(text_color, ui.theme.label);
  std::string edited = text;
  const bool changed = input_text(ui, id, r, edited, c, NO_FILL, ImGuiInputTextFlags_None, false);
  if (ImGui::IsItemActive()) {
    ui.keys_taken = true;
    ui.keyboard_text_box = id;
  } else if (ui.keyboard_text_box == id) {
    ui.keyboard_text_box = 0;
  }
  WidgetRecord& rec = record(ui, id, WidgetKind::TextBox, r, true);
  rec.color = c;
  rec.text = edited;
  if (changed && edited != text) return edited;
  return std::nullopt;
}

void grid(Ui& ui, WidgetId id, Size size, const Place& place, Range x, Range y, std::span<const GridLines> lines,
          Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  const ImU32 c = u32(color);
  for (const GridLines& family : lines) {
    const bool vertical = family.axis == GridLines::Axis::Vertical;
    const Range range = vertical ? x : y;
    if (family.step <= 0 || range.max <= range.min) continue;
    for (double k = std::ceil(range.min / family.step); k * family.step <= range.max; k += 1) {
      const double t = (k * family.step - range.min) / (range.max - range.min);
      if (vertical) {
        const double px = r.x + t * r.w;
        ui.draw_list->AddLine(v2(px, r.y), v2(px, r.bottom()), c, family.thickness);
      } else {
        const double py = r.bottom() - t * r.h;
        ui.draw_list->AddLine(v2(r.x, py), v2(r.right(), py), c, family.thickness);
      }
    }
  }
  record(ui, id, WidgetKind::Grid, r, false).color = color;
}

void plot_path(Ui& ui, WidgetId id, Size size, const Place& place, Range x, Range y,
               const std::function<double(double)>& f, float thickness, Color color) {
  const Rect r = ui_detail::place(ui, place, size);
  const int columns = std::max(1, static_cast<int>(r.w));
  std::vector<ImVec2> points;
  points.reserve(static_cast<size_t>(columns));
  // One point per pixel column, at the column's left edge.
  for (int i = 0; i < columns; ++i) {
    const double fx = x.min + (x.max - x.min) * i / columns;
    const double fy = f(fx);
    double t = y.max > y.min ? (fy - y.min) / (y.max - y.min) : 0.5;
    // Far-off values are clipped anyway; keep their points near the plot.
    t = std::isfinite(t) ? std::clamp(t, -1.0, 2.0) : 0.5;
    points.push_back(v2(r.x + r.w * i / columns, r.bottom() - t * r.h));
  }
  ui.draw_list->PushClipRect(v2(r.x, r.y), v2(r.right(), r.bottom()), true);
  ui.draw_list->AddPolyline(points.data(), static_cast<int>(points.size()), u32(color), 0, thickness);
  ui.draw_list->PopClipRect();
  record(ui, id, WidgetKind::PlotPath, r, false).color = color;
}

}  // namespace widget
