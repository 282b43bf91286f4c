#pragma once
// The widget layer's record, one per run, and the frame of one pass.
//
// The layer sits on Dear ImGui but decides pointer input itself, so that
// every widget kind behaves as the GUI needs:
// - A pointer event goes to the topmost interactive widget under it, the one
//   set last, as the previous pass laid them out (what the user saw). An
//   earlier widget under a later one never sees the event.
// - A click is a press and a release on the same widget; every click of the
//   pass counts, so a pass that holds several clicks reports all of them.
// - Drags follow the pointer from the press on, wherever it goes.
// - A double click or a Ctrl+click on a number dialer opens a typed entry
//   over it; the entry holds the keyboard until Return, a press elsewhere or
//   Escape.
// - Escape cancels whatever is open or held (ui_cancel): a typed entry, a
//   text box's edit, an open drop-down list, the press the pointer holds.
// - Keys typed into a text field (a text box holding the keyboard, the typed
//   entry) are the field's; ui_text_took_keys tells the program's own keys.
// The window shell's events (or a test) hand the pass its pointer events;
// only the text box and the typed entry let Dear ImGui itself edit text.
//
// A pass: ui_begin_pass(ui, events); the widget calls (widgets.h), the first
// of them the canvas; ui_end_pass(ui) gives the draw data. After a pass,
// ui_widget(ui, id) tells where a widget was and what it showed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/gui/geometry.h"
#include "app/gui/placement.h"
#include "app/gui/theme.h"
#include "app/gui/widget_id.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

// One pointer event of a pass, in window coordinates.
struct PointerEvent {
  enum class Kind : uint8_t { Move, Press, Release, Wheel };
  Kind kind = Kind::Move;
  double x = 0;
  double y = 0;
  double wheel = 0;   // Wheel: notches, positive away from the user
  double time = 0;    // seconds, on any clock: tells a double click
  bool shift = false;  // a Shift key was down: finer dialer steps
  bool ctrl = false;   // a Ctrl key was down: a press opens a dialer's entry
};

enum class WidgetKind : uint8_t {
  Canvas,
  Text,
  Rectangle,
  BorderedRectangle,
  Button,
  Toggle,
  NumberDialer,
  Slider,
  DropDownList,
  TextBox,
  Grid,
  PlotPath,
  Scrollbar
};

// What one widget was in a pass: where, and what it showed.
struct WidgetRecord {
  WidgetId id = 0;
  WidgetKind kind = WidgetKind::Text;
  Rect rect;
  Color color;       // fill colour (text colour for texts and text boxes)
  std::string text;  // the text it shows: label, text, "A: 15" of a dialer, item of a list
  double value = 0;  // dialer and slider: the value shown, within the range
  double min = 0;    // dialer and slider: the range
  double max = 0;
  int decimals = 0;   // dialer: decimals shown
  bool on = false;    // toggle: its state
  int selected = -1;  // drop-down list: the item shown, -1 none
  bool interactive = false;
};

// Where a pointer event lands: a widget, or item `item` of the open list of
// drop-down list `id`.
struct Target {
  WidgetId id = 0;
  int item = -1;
  bool operator==(const Target&) const = default;
};

// The sizes at which the font is loaded: every size the GUI uses.
inline constexpr float GUI_FONT_SIZES[] = {10, 12, 14, 16, 20, 24, 26};

struct Ui {
  Theme theme;
  IdGenerator id_generator;
  ImGuiContext* context = nullptr;
  std::vector<uint8_t> font_data;  // kept alive for the atlas
  std::vector<std::pair<float, ImFont*>> fonts;

  // Pointer: the events of this pass and what each lands on.
  std::vector<PointerEvent> events;
  std::vector<Target> targets;
  int final_press = -1;  // index of the press still held when the events end
  double pointer_x = -1;
  double pointer_y = -1;
  bool pointer_down = false;
  Target pressed_at_start;  // held since an earlier pass
  Target pressed;           // held after this pass's events
  Target hovered;
  // Where, and at which value, the held widget was pressed (a dialer: where
  // the pointer was last, and the value dragged so far).
  double drag_x = 0;
  double drag_y = 0;
  double drag_value = 0;
  // The held dialer's or slider's value when the press began, as its caller
  // gave it (the scrollbar: the scroll), so that Escape puts it back exactly.
  double press_value = 0;
  // The dialer or slider whose press Escape cancelled before this pass (0:
  // none): this pass it gives back `press_value`.
  WidgetId cancelled_press = 0;
  // The last press, for telling a double click.
  PointerEvent last_press;
  Target last_press_target;

  // The typed entry open over number dialer `entry` (0: none) and its text.
  // `entry_opened`: the dialer has yet to fill it in.
  WidgetId entry = 0;
  std::string entry_text;
  bool entry_opened = false;
  bool entry_set = false;
  // A text field held the keyboard in this pass, so the pass's keys were its.
  bool keys_taken = false;
  // The text box that held the keyboard at the end of its last pass (0: none).
  WidgetId keyboard_text_box = 0;
  // An edit was cancelled before this pass: its keys were still the edit's.
  bool edit_cancelled = false;

  // The drop-down list that is open over everything else.
  WidgetId open_list = 0;
  Rect open_list_rect;
  double open_list_item_height = 0;
  bool open_list_set = false;

  // The canvas: the window less nothing; its inner area; vertical scroll.
  WidgetId canvas = 0;
  Rect canvas_rect;
  Rect inner;
  double inner_margin = 30;
  double scroll_y = 0;
  double max_scroll = 0;

  // Widgets of this pass in the order set, and of the pass before.
  std::vector<WidgetRecord> records;
  std::vector<int32_t> record_index;  // by id; -1: not set
  std::vector<WidgetRecord> last_records;
  std::vector<int32_t> last_record_index;
  uint64_t passes = 0;
  // Bytes of text measured so far, so that a test can tell a pass that
  // measures only what it shows from one that measures a long text again.
  mutable uint64_t measured_text_bytes = 0;

  ImDrawList* draw_list = nullptr;
  bool canvas_open = false;

  // Creates the toolkit's context for a window of `display` size.
  Ui(const Theme& theme, Size display);
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;
};

// Adds the font at every GUI size. The bytes are checked to be a TrueType
// font first (the toolkit would abort on a bad one); gives an error text.
std::optional<std::string> ui_add_font(Ui& ui, std::vector<uint8_t> ttf);
// Builds the font atlas in memory (the renderer does it itself otherwise).
void ui_build_font_atlas(Ui& ui);

// Opens a pass with the pointer events that arrived since the last one.
void ui_begin_pass(Ui& ui, std::span<const PointerEvent> events);
// Closes the pass; the draw data stays valid until the next pass.
ImDrawData* ui_end_pass(Ui& ui);

// The widget as the last finished pass set it; null when it was not set.
const WidgetRecord* ui_widget(const Ui& ui, WidgetId id);
// Item `item` of the open drop-down list `id`, as last drawn.
std::optional<Rect> ui_list_item_rect(const Ui& ui, WidgetId id, size_t item);
// During a pass: a text field held the keyboard in it, so the keys pressed
// in it were typed into the field and are not the program's. A dialer's
// entry holds it for the whole pass in which it is open; a text box while it
// keeps the keyboard, so that the key that ends its edit (Return) is the
// program's as well.
bool ui_text_took_keys(const Ui& ui);
// The number dialer whose typed entry is open (0: none).
WidgetId ui_open_entry(const Ui& ui);
// Between passes: what Escape cancels, all of it at once; false when nothing
// was open or held.
// - A dialer's typed entry closes and its value stays; a text box lets go of
//   the keyboard and keeps its text, as after Return. The keys of the next
//   pass are still the edit's.
// - An open drop-down list closes; its item stays.
// - The press the pointer holds is let go without a click, and the release
//   that follows reaches nothing: a number dialer or slider gives back, in
//   the next pass, the value its caller gave it when the press began; the
//   canvas scrolls back to where the scrollbar's press found it.
// `pending`: the pointer events of the next pass that came before Escape.
// The widgets have not seen them yet: a press among them on a widget is
// cancelled too, whether let go or not. When Escape cancels anything, their
// presses and releases are dropped (kept as moves), so none of them clicks.
bool ui_cancel(Ui& ui, std::vector<PointerEvent>& pending);

// For widget implementations.
namespace ui_detail {

// How far the canvas can scroll, from the widgets set so far in this pass.
void fit_scroll(Ui& ui);
// The target is a number dialer, as the last pass set it.
bool is_dialer(const Ui& ui, const Target& t);
// Closes the typed entry; whatever it holds is dropped.
void close_entry(Ui& ui);
// The widget `id` of this pass; PREVIOUS: the one set last. Null if none.
const WidgetRecord* current(const Ui& ui, WidgetId id);
Rect place(const Ui& ui, const Place& place, Size size);
WidgetRecord& record(Ui& ui, WidgetId id, WidgetKind kind, const Rect& rect, bool interactive);
// The clicks of this pass on `id` (item -1) or its list items, in order.
void clicks(const Ui& ui, WidgetId id, std::vector<Target>& out);
int click_count(const Ui& ui, WidgetId id);
ImFont* font(const Ui& ui, float size);
double text_width(const Ui& ui, std::string_view text, float size);

}  // namespace ui_detail
