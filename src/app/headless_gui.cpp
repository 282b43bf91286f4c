#include "app/headless_gui.h"

#include <stdexcept>

#include "app/assets.h"
#include "app/gui/build_gui.h"
#include "app/gui/theme.h"

HeadlessGui::HeadlessGui(const std::filesystem::path& font_file)
    : ui(make_theme(), GUI_WINDOW_SIZE), ids(ui.id_generator) {
  auto bytes = read_file_bytes(font_file);
  if (const std::string* error = std::get_if<std::string>(&bytes)) throw std::runtime_error(*error);
  if (auto error = ui_add_font(ui, std::move(std::get<std::vector<uint8_t>>(bytes)))) {
    throw std::runtime_error(font_file.string() + ": " + *error);
  }
  ui_build_font_atlas(ui);
}

void HeadlessGui::pass(SidPlayer& player, std::span<const PointerEvent> pointer) {
  ui_begin_pass(ui, pointer);
  build_gui(ui, ids, gui, player);
  ui_end_pass(ui);
}

std::filesystem::path find_font_file() {
  std::error_code ec;
  const auto assets = find_folder(std::filesystem::current_path(ec), ASSETS_FOLDER);
  return assets ? *assets / FONT_FILE : std::filesystem::path();
}
