#include "app/gui/ui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

Ui::Ui(const Theme& theme_, Size display) : theme(theme_) {
  context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini in the working folder
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(static_cast<float>(display.w), static_cast<float>(display.h));
  io.MouseDragThreshold = static_cast<float>(theme.mouse_drag_threshold);
  io.MouseDoubleClickTime = static_cast<float>(theme.double_click_seconds);
  // A steady text cursor: it shows where the keys go for as long as they go
  // there, and the window is redrawn only when what it shows changes.
  io.ConfigInputTextCursorBlink = false;
  apply_theme(theme, ImGui::GetStyle());
}

Ui::~Ui() { ImGui::DestroyContext(context); }

namespace {

uint32_t read_u32_be(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// The rasteriser trusts the table directory; a cut-off or damaged file must
// be refused before it reads past the end.
bool tables_inside(const std::vector<uint8_t>& d, int offset) {
  const size_t base = static_cast<size_t>(offset);
  if (d.size() < base + 12) return false;
  const size_t tables = (size_t{d[base + 4]} << 8) | d[base + 5];
  if (d.size() < base + 12 + 16 * tables) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = base + 12 + 16 * i;
    const uint64_t start = read_u32_be(d, entry + 8);
    const uint64_t length = read_u32_be(d, entry + 12);
    if (start + length > d.size()) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ui_add_font(Ui& ui, std::vector<uint8_t> ttf) {
  const int offset = ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  stbtt_fontinfo info{};
  if (offset < 0 || !tables_inside(ttf, offset) || !stbtt_InitFont(&info, ttf.data(), offset)) {
    return std::string("not a TrueType font");
  }
  ImGui::SetCurrentContext(ui.context);
  ui.font_data = std::move(ttf);
  ImGuiIO& io = ImGui::GetIO();
  for (float size : GUI_FONT_SIZES) {
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    ImFont* font = io.Fonts->AddFontFromMemoryTTF(ui.font_data.data(), static_cast<int>(ui.font_data.size()),
                                                  size, &config);
    ui.fonts.emplace_back(size, font);
  }
  // Buttons, dialers and text boxes write at the theme's medium size.
  io.FontDefault = ui_detail::font(ui, ui.theme.font_size_medium);
  return std::nullopt;
}

void ui_build_font_atlas(Ui& ui) {
  ImGui::SetCurrentContext(ui.context);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

namespace {

Target hit(const Ui& ui, double x, double y) {
  if (ui.open_list != 0 && ui.open_list_rect.contains(x, y)) {
    return {ui.open_list, static_cast<int>((y - ui.open_list_rect.y) / ui.open_list_item_height)};
  }
  for (auto it = ui.last_records.rbegin(); it != ui.last_records.rend(); ++it) {
    if (it->interactive && it->rect.contains(x, y)) return {it->id, -1};
  }
  return {};
}

// Two presses on one widget, this close in place and (by the theme) in time,
// make a double click.
constexpr double DOUBLE_CLICK_DISTANCE = 6;

// What a press means for the typed entry: one on the open entry is the
// entry's own (its text cursor), one elsewhere cancels it; a double click or
// a Ctrl+click on a dialer opens the dialer's entry. Gives what the press
// reaches besides: nothing when the entry took it.
Target press_for_entry(Ui& ui, const PointerEvent& e, Target target) {
  if (ui.entry != 0) {
    if (target.id == ui.entry && target.item < 0) return {};
    ui_detail::close_entry(ui);
  }
  const PointerEvent& last = ui.last_press;
  const bool double_click = target == ui.last_press_target && e.time - last.time <= ui.theme.double_click_seconds &&
                            std::hypot(e.x - last.x, e.y - last.y) <= DOUBLE_CLICK_DISTANCE;
  ui.last_press = e;
  ui.last_press_target = target;
  if (!ui_detail::is_dialer(ui, target) || !(double_click || e.ctrl)) return target;
  ui.entry = target.id;
  ui.entry_opened = true;
  ui.keys_taken = true;
  ui.last_press_target = {};  // a third press is no new double click
  return {};
}

}  // namespace

void ui_begin_pass(Ui& ui, std::span<const PointerEvent> events) {
  ImGui::SetCurrentContext(ui.context);
  ui.events.assign(events.begin(), events.end());
  ui.targets.clear();
  ui.pressed_at_start = ui.pressed;
  ui.final_press = -1;
  ui.keys_taken = ui.entry != 0 || ui.edit_cancelled;
  ui.edit_cancelled = false;
  bool pressed_in_pass = false;
  for (size_t i = 0; i < ui.events.size(); ++i) {
    const PointerEvent& e = ui.events[i];
    Target target;
    ui.pointer_x = e.x;
    ui.pointer_y = e.y;
    switch (e.kind) {
      case PointerEvent::Kind::Press:
        if (ui.open_list != 0 && !ui.open_list_rect.contains(e.x, e.y)) {
          ui.open_list = 0;  // a press beside an open list only closes it
        } else {
          target = hit(ui, e.x, e.y);
        }
        target = press_for_entry(ui, e, target);
        ui.pressed = target;
        ui.final_press = static_cast<int>(i);
        ui.pointer_down = true;
        pressed_in_pass = true;
        break;
      case PointerEvent::Kind::Release:
        target = hit(ui, e.x, e.y);
        ui.pressed = {};
        ui.final_press = -1;
        ui.pointer_down = false;
        break;
      case PointerEvent::Kind::Wheel:
        target = hit(ui, e.x, e.y);
        break;
      case PointerEvent::Kind::Move:
        break;
    }
    ui.targets.push_back(target);
  }
  ui.hovered = hit(ui, ui.pointer_x, ui.pointer_y);

  // The text box is the toolkit's own widget: it sees the same pointer, and a
  // press and release within one pass still reach it as a click.
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ui.pointer_x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX)
                                 : ImVec2(static_cast<float>(ui.pointer_x), static_cast<float>(ui.pointer_y));
  io.MouseDown[0] = ui.pointer_down || pressed_in_pass;
  io.MouseWheel = 0;
  ImGui::NewFrame();

  ui.records.clear();
  std::fill(ui.record_index.begin(), ui.record_index.end(), -1);
  ui.open_list_set = false;
  ui.entry_set = false;
  ui.canvas_open = false;
  ui.draw_list = nullptr;
  ++ui.passes;
}

ImDrawData* ui_end_pass(Ui& ui) {
  if (ui.canvas_open) {
    ImGui::End();
    ImGui::PopStyleColor();
    ui_detail::fit_scroll(ui);
    ui.scroll_y = std::clamp(ui.scroll_y, 0.0, ui.max_scroll);
  }
  if (!ui.open_list_set) ui.open_list = 0;  // its widget is gone
  if (!ui.entry_set) ui_detail::close_entry(ui);  // so is its dialer's
  ui.cancelled_press = 0;  // given back, or its widget is gone
  ImGui::Render();
  std::swap(ui.records, ui.last_records);
  std::swap(ui.record_index, ui.last_record_index);
  ui.canvas_open = false;
  ui.draw_list = nullptr;
  return ImGui::GetDrawData();
}

const WidgetRecord* ui_widget(const Ui& ui, WidgetId id) {
  if (id >= ui.last_record_index.size() || ui.last_record_index[id] < 0) return nullptr;
  return &ui.last_records[static_cast<size_t>(ui.last_record_index[id])];
}

std::optional<Rect> ui_list_item_rect(const Ui& ui, WidgetId id, size_t item) {
  if (ui.open_list != id || id == 0) return std::nullopt;
  const double h = ui.open_list_item_height;
  const Rect& list = ui.open_list_rect;
  if (h <= 0 || static_cast<double>(item + 1) * h > list.h + 1e-9) return std::nullopt;
  return Rect{list.x, list.y + static_cast<double>(item) * h, list.w, h};
}

bool ui_text_took_keys(const Ui& ui) { return ui.keys_taken; }

WidgetId ui_open_entry(const Ui& ui) { return ui.entry; }

bool ui_cancel(Ui& ui, std::vector<PointerEvent>& pending) {
  // A press on a widget (as the user saw them) that no pass has seen yet, let
  // go or not: what it would have done is not done.
  bool cancelled = std::any_of(pending.begin(), pending.end(), [&](const PointerEvent& e) {
    return e.kind == PointerEvent::Kind::Press && hit(ui, e.x, e.y) != Target{};
  });
  if (ui.entry != 0 || ui.keyboard_text_box != 0) {
    ui_detail::close_entry(ui);
    if (ui.keyboard_text_box != 0) {
      // The toolkit has no public way to end an edit; its own Escape would
      // also put back the text the box had when the edit began.
      ImGui::SetCurrentContext(ui.context);
      ImGui::ClearActiveID();
      ui.keyboard_text_box = 0;
    }
    ui.edit_cancelled = true;
    cancelled = true;
  }
  if (ui.open_list != 0) {
    ui.open_list = 0;
    cancelled = true;
  }
  if (ui.pressed != Target{}) {
    const WidgetRecord* held = ui.pressed.item < 0 ? ui_widget(ui, ui.pressed.id) : nullptr;
    if (held != nullptr && held->kind == WidgetKind::Scrollbar) {
      ui.scroll_y = ui.press_value;  // the layer's own value: back at once
    } else if (held != nullptr &&
               (held->kind == WidgetKind::NumberDialer || held->kind == WidgetKind::Slider)) {
      ui.cancelled_press = ui.pressed.id;  // its caller's value: the widget gives it back
    }
    ui.pressed = {};
    cancelled = true;
  }
  if (!cancelled) return false;
  // No pending press or release clicks; the pointer still goes where they went.
  for (PointerEvent& e : pending) {
    if (e.kind != PointerEvent::Kind::Wheel) e.kind = PointerEvent::Kind::Move;
  }
  // Up for the toolkit's text box too, until the next press.
  ui.pointer_down = false;
  return true;
}

namespace ui_detail {

bool is_dialer(const Ui& ui, const Target& t) {
  const WidgetRecord* r = t.item < 0 && t.id != 0 ? ui_widget(ui, t.id) : nullptr;
  return r != nullptr && r->kind == WidgetKind::NumberDialer;
}

void close_entry(Ui& ui) {
  ui.entry = 0;
  ui.entry_text.clear();
  ui.entry_opened = false;
}

void fit_scroll(Ui& ui) {
  double bottom = 0;
  for (const WidgetRecord& r : ui.records) {
    if (r.kind == WidgetKind::Canvas || r.kind == WidgetKind::Scrollbar) continue;
    bottom = std::max(bottom, r.rect.bottom());
  }
  // Bottoms lie in scrolled coordinates; the content ends a margin below them.
  ui.max_scroll = std::max(0.0, bottom + ui.scroll_y + ui.inner_margin - ui.canvas_rect.h);
}

const WidgetRecord* current(const Ui& ui, WidgetId id) {
  if (id == PREVIOUS) return ui.records.empty() ? nullptr : &ui.records.back();
  if (id >= ui.record_index.size() || ui.record_index[id] < 0) return nullptr;
  return &ui.records[static_cast<size_t>(ui.record_index[id])];
}

Rect place(const Ui& ui, const Place& place, Size size) {
  // A missing widget counts as a zero-size one on the inner top-left corner.
  auto rect_of = [&](WidgetId id) {
    const WidgetRecord* r = current(ui, id);
    return r ? r->rect : Rect{ui.inner.x, ui.inner.y, 0, 0};
  };
  const WidgetRecord* previous = current(ui, PREVIOUS);
  Rect out{0, 0, size.w, size.h};
  switch (place.x.kind) {
    case XPlace::Kind::Default: out.x = previous ? previous->rect.x : ui.inner.x; break;
    case XPlace::Kind::InnerLeft: out.x = ui.inner.x + place.x.offset; break;
    case XPlace::Kind::RightOf: out.x = rect_of(place.x.of).right() + place.x.offset; break;
    case XPlace::Kind::AlignLeft: out.x = rect_of(place.x.of).x; break;
    case XPlace::Kind::Centre: out.x = rect_of(place.x.of).centre_x() - size.w / 2; break;
  }
  switch (place.y.kind) {
    case YPlace::Kind::Default:
      out.y = previous ? previous->rect.bottom() + ui.theme.default_gap_y : ui.inner.y;
      break;
    case YPlace::Kind::InnerTop: out.y = ui.inner.y + place.y.offset; break;
    case YPlace::Kind::Below: out.y = rect_of(place.y.of).bottom() + place.y.offset; break;
    case YPlace::Kind::AlignTop: out.y = rect_of(place.y.of).y; break;
    case YPlace::Kind::Centre: out.y = rect_of(place.y.of).centre_y() - size.h / 2; break;
  }
  return out;
}

WidgetRecord& record(Ui& ui, WidgetId id, WidgetKind kind, const Rect& rect, bool interactive) {
  if (id >= ui.record_index.size()) ui.record_index.resize(id + 1, -1);
  ui.record_index[id] = static_cast<int32_t>(ui.records.size());
  WidgetRecord& r = ui.records.emplace_back();
  r.id = id;
  r.kind = kind;
  r.rect = rect;
  r.interactive = interactive;
  return r;
}

void clicks(const Ui& ui, WidgetId id, std::vector<Target>& out) {
  out.clear();
  Target held = ui.pressed_at_start;
  for (size_t i = 0; i < ui.events.size(); ++i) {
    const Target& t = ui.targets[i];
    switch (ui.events[i].kind) {
      case PointerEvent::Kind::Press: held = t; break;
      case PointerEvent::Kind::Release:
        if (t.id == id && held == t) out.push_back(t);
        held = {};
        break;
      default: break;
    }
  }
}

int click_count(const Ui& ui, WidgetId id) {
  std::vector<Target> found;  // stays empty, and unallocated, in a pass without clicks on `id`
  clicks(ui, id, found);
  return static_cast<int>(std::count_if(found.begin(), found.end(), [](const Target& t) { return t.item < 0; }));
}

ImFont* font(const Ui& ui, float size) {
  ImFont* best = nullptr;
  float best_distance = FLT_MAX;
  for (const auto& [font_size, f] : ui.fonts) {
    const float distance = std::fabs(font_size - size);
    if (distance < best_distance) {
      best = f;
      best_distance = distance;
    }
  }
  return best ? best : ImGui::GetFont();
}

double text_width(const Ui& ui, std::string_view text, float size) {
  ui.measured_text_bytes += text.size();
  if (text.empty()) return 0;
  return font(ui, size)->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

}  // namespace ui_detail
