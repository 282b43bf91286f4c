// One GUI pass without a window: build_gui with every section that exists,
// on a pass that renders no preview and does no load, save or export.
// Goal: in scripts/bench.sh.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/gui/build_gui.h"
#include "app/gui/draw_changes.h"
#include "app/gui/fit_text.h"
#include "app/gui/labels.h"
#include "app/gui/widgets.h"
#include "app/headless_gui.h"
#include "engine/sid_player.h"

namespace {

const std::filesystem::path FONT = std::filesystem::path(CHIPTREK_SOURCE_DIR) / ASSETS_FOLDER / FONT_FILE;

struct Setup {
  std::unique_ptr<SidPlayer> player;
  HeadlessGui headless{FONT};
  Setup() {
    player = std::make_unique<SidPlayer>(AudioDevice{}, AudioFormat{48000, 2, SampleFormat::F32}, 1, 0, true, 0.2);
    headless.gui.preview_countdown = 0;  // no preview render in the measured passes
    headless.pass(*player);
  }
};

// The toolkit's frame, build_gui and the end of the frame.
void BM_BuildGuiPass(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    s.headless.pass(*s.player);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildGuiPass)->Unit(benchmark::kMicrosecond);

// The same with the redraw check that follows every pass in the main loop.
void BM_BuildGuiPassAndRedrawCheck(benchmark::State& state) {
  Setup s;
  DrawChanges changes;
  for (auto _ : state) {
    ui_begin_pass(s.headless.ui, {});
    build_gui(s.headless.ui, s.headless.ids, s.headless.gui, *s.player);
    benchmark::DoNotOptimize(draw_data_changed(changes, *ui_end_pass(s.headless.ui)));
  }
}
BENCHMARK(BM_BuildGuiPassAndRedrawCheck)->Unit(benchmark::kMicrosecond);

// A status message of 100,000 characters (a refused value quoted whole, as
// a message could hold before values were quoted short): shortening it to
// the status line once, and a GUI pass that shows it afterwards.
// Goals: in scripts/bench.sh.
std::string long_message() {
  return "cannot read \"./ctk/x/project.json\": invalid type: string \"" + std::string(100000, 'x') +
         "\", expected u8 at line 1 column 100040";
}

void BM_FitLongMessageOnce(benchmark::State& state) {
  Setup s;
  const std::string message = long_message();
  const auto measure = [&](std::string_view text) { return ui_detail::text_width(s.headless.ui, text, 12); };
  for (auto _ : state) benchmark::DoNotOptimize(fit_middle(message, 1300, measure));
}
BENCHMARK(BM_FitLongMessageOnce)->Unit(benchmark::kMicrosecond);

void BM_BuildGuiPassShowingALongMessage(benchmark::State& state) {
  Setup s;
  s.headless.gui.status = {long_message(), true, {}};
  for (auto _ : state) {
    s.headless.pass(*s.player);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildGuiPassShowingALongMessage)->Unit(benchmark::kMicrosecond);

// The widget layer under the load of the whole GUI: as many widgets of
// each kind as the finished panels set (384 labelled cells, 96 piano keys,
// 64 position buttons, 16 instrument buttons, lists, dialers, sliders, the
// scope), so its cost is known before every panel exists.
void BM_WidgetLayerFullLoad(benchmark::State& state) {
  using namespace widget;
  Ui ui(make_theme(), {1632, 837});
  auto bytes = read_file_bytes(FONT);
  ui_add_font(ui, std::get<std::vector<uint8_t>>(std::move(bytes)));
  ui_build_font_atlas(ui);
  IdGenerator& g = ui.id_generator;
  const WidgetId canvas_id = g.make(), scope = g.make(), plot = g.make(), bar = g.make();
  IdList buttons, cells, keys, lists, dialers;
  buttons.resize(16 + 64 + 10, g);
  cells.resize(384, g);
  keys.resize(96, g);
  lists.resize(30, g);
  dialers.resize(25, g);
  const std::array<GridLines, 4> lines = {GridLines{GridLines::Axis::Vertical, 0.5, 2},
                                          {GridLines::Axis::Horizontal, 0.5, 2},
                                          {GridLines::Axis::Vertical, 0.25, 0.5},
                                          {GridLines::Axis::Horizontal, 0.25, 0.5}};
  auto pass = [&] {
    ui_begin_pass(ui, {});
    canvas(ui, canvas_id);
    for (size_t i = 0; i < buttons.size(); ++i) {
      button(ui, buttons[i], {20, 20}, at(x_inner(80 + 22.0 * (i % 64)), y_inner(20 + 30.0 * (i / 64))), "",
             rgb(186, 189, 182));
    }
    grid(ui, scope, {960, 140}, at(x_inner(602), y_inner(40)), {0, 1}, {-0.5, 0.5}, lines, rgb(25, 30, 38));
    plot_path(ui, plot, {960, 140}, centred_on(scope), {0, 1}, {-0.5, 0.5},
              [](double x) { return 0.4 * (x - 0.5); }, 1, rgb(114, 159, 207));
    for (size_t i = 0; i < dialers.size(); ++i) {
      number_dialer(ui, dialers[i], {60, 20}, at(x_inner(70.0 * (i % 10)), y_inner(200 + 30.0 * (i / 10))), "f",
                    50.12454212 * static_cast<double>(i), 0, 800, 3);
    }
    for (size_t i = 0; i < lists.size(); ++i) {
      drop_down_list(ui, lists[i], {30, 20}, at(x_inner(36), y_inner(300 + 10.0 * i)), SEQUENCE_NUMBERS, i);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
      const size_t r = i / 64, c = i % 64;
      const std::string label = c % 3 == 0 ? std::string(NOTE_NAMES[c % 12]) + std::to_string(c % 8) : "";
      toggle(ui, cells[i], {20, 20}, at(x_inner(80 + 22.0 * c), y_inner(400 + 28.0 * r)), !label.empty(), label,
             THEME_COLOR, 10);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      button(ui, keys[i], {24, 100}, at(x_inner(16.0 * i), y_inner(700)), "", rgb(255, 255, 255));
    }
    canvas_scrollbar(ui, bar);
    return ui_end_pass(ui);
  };
  pass();
  for (auto _ : state) benchmark::DoNotOptimize(pass());
}
BENCHMARK(BM_WidgetLayerFullLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
