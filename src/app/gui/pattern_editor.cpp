// The pattern editor: the song positions (with the song range in song mode),
// the voice clipboard, one block per voice with a note row and an
// instrument row of 64 cells each, and the test note's text.

#include <algorithm>
#include <optional>
#include <string>

#include "app/gui/labels.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

using namespace widget;

namespace {

constexpr size_t CELL_IDS = 1024;

enum class RowKind { Notes, Instruments };

// The voice whose instrument the preview plays changes only through here.
struct VoiceSelection {
  uint16_t at_start;  // the selected voice when the voice blocks begin
  void select(uint16_t v, GuiState& gui, SidPlayer& player) const {
    player.selected_channel = v;
    if (v != at_start) gui.request_preview();
  }
};

int8_t get_cell(const SidPlayer& player, RowKind kind, uint16_t v, uint32_t step) {
  return kind == RowKind::Notes ? player.get_note(v, step) : player.get_patch(v, step);
}

void set_cell(SidPlayer& player, RowKind kind, uint16_t v, uint32_t step, int8_t value) {
  if (kind == RowKind::Notes) {
    player.set_note(v, step, value);
  } else {
    player.set_patch(v, step, value);
  }
}

std::string cell_label(RowKind kind, int8_t x) {
  if (x < 0) return {};
  if (kind == RowKind::Instruments) return std::to_string(x % 16);
  return std::string(NOTE_NAMES[x % 12]) + std::to_string(x / 12);
}

// The song order entry of voice v that a row shows; none at a position the
// song order does not have.
int16_t* order_entry(SidPlayer& player, RowKind kind, uint16_t v) {
  auto& order = kind == RowKind::Notes ? player.track.patterns : player.track.patch_patterns;
  return player.current_pattern < order.size() ? &order[player.current_pattern][v] : nullptr;
}

std::optional<size_t> sequence_item(const int16_t* entry) {
  if (entry == nullptr || *entry < 0) return std::nullopt;  // a list shows no item beyond its own
  return static_cast<size_t>(*entry);
}

// A click switches the cell to `on`: it takes the voice's test note or
// instrument, or is emptied. With Shift, the run of cells to its left that
// held the same value as the cell follows it.
void cell_click(SidPlayer& player, const GuiState& gui, RowKind kind, uint16_t v, uint32_t c, bool on) {
  const int8_t old = get_cell(player, kind, v, c);
  int8_t value = -1;
  if (on)
    value = kind == RowKind::Notes ? player.test_note[v] : static_cast<int8_t>(player.selected_patch[v]);
  set_cell(player, kind, v, c, value);
  if (!gui.shift_held) return;
  for (uint32_t i = c; i-- > 0 && get_cell(player, kind, v, i) == old;) set_cell(player, kind, v, i, value);
}

void song_range_box(Ui& ui, const Ids& ids, const SidPlayer& player) {
  // A range that a project file left outside the positions shows as far as
  // it reaches into them; an end before the start plays the start alone.
  const uint32_t start = player.start_pattern;
  if (start > LAST_SONG_POSITION) return;
  const uint32_t end = std::clamp<uint32_t>(player.end_pattern, start, LAST_SONG_POSITION);
  bordered_rectangle(ui, ids.song_range_box, {24 + column_offset(end) - column_offset(start), 28},
                     at(x_inner(78 + column_offset(start)), y_below(ids.tempo_anchor, 14)), palette::YELLOW);
}

void voice_block(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player, const VoiceSelection& selection,
                 uint16_t v) {
  const double block_y = 72.0 * v;
  for (int n = button(ui, ids.voice_bars[v], {1632, 68},
                      at(x_inner(-30), y_below(ids.tempo_anchor, 78 + block_y)), "",
                      v == player.selected_channel ? palette::LIGHT_BLUE : palette::CHARCOAL);
       n > 0; --n) {
    selection.select(v, gui, player);
  }

  const uint32_t marked = row_of(player.row_pos);
  for (RowKind kind : {RowKind::Notes, RowKind::Instruments}) {
    const uint32_t p = kind == RowKind::Notes ? 0 : 1;
    const uint32_t r = 2u * v + p;
    const double row_y = 88 + block_y + 28.0 * p;

    bordered_rectangle(ui, ids.play_markers[r], {24, 24},
                       at(x_inner(78 + column_offset(marked)), y_below(ids.tempo_anchor, row_y - 2)));

    if (kind == RowKind::Notes) {
      for (bool on : toggle(ui, ids.voice_toggles[v], {20, 20},
                            at(x_inner(0), y_below(ids.tempo_anchor, row_y)), !player.muted[v], "")) {
        player.muted[v] = !on;
      }
    }

    if (auto k = drop_down_list(ui, ids.sequence_lists[r], {30, 20},
                                at(x_inner(36), y_below(ids.tempo_anchor, row_y)), SEQUENCE_NUMBERS,
                                sequence_item(order_entry(player, kind, v)))) {
      selection.select(v, gui, player);
      if (int16_t* entry = order_entry(player, kind, v)) *entry = static_cast<int16_t>(*k);
    }

    for (uint32_t c = 0; c < SEQUENCE_LENGTH; ++c) {
      const int8_t x = get_cell(player, kind, v, c);
      for (bool on : toggle(ui, ids.cell_toggles[64 * r + c], {20, 20},
                            at(x_inner(80 + column_offset(c)), y_below(ids.tempo_anchor, row_y)), x >= 0,
                            cell_label(kind, x), THEME_COLOR, 10)) {
        selection.select(v, gui, player);
        cell_click(player, gui, kind, v, c, on);
      }
    }
  }
}

}  // namespace

void pattern_editor(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  text(ui, ids.pattern_label, at(x_inner(0), y_below(ids.tempo_anchor, 18)), "Pattern:", 16);

  if (player.song_mode) song_range_box(ui, ids, player);

  ids.position_buttons.resize(SONG_POSITIONS, ui.id_generator);
  for (uint32_t i = 0; i < SONG_POSITIONS; ++i) {
    for (int n = button(ui, ids.position_buttons[i], {20, 20},
                        at(x_inner(80 + column_offset(i)), y_below(ids.tempo_anchor, 18)), "",
                        i == player.current_pattern ? palette::LIGHT_BLUE : palette::LIGHT_GREY);
         n > 0; --n) {
      player.current_pattern = i;
    }
  }

  const uint16_t v = player.selected_channel;
  for (int n = button(ui, ids.pattern_copy_button, {50, 20}, below(ids.position_buttons[0], 14), "COPY",
                      palette::BLUE);
       n > 0; --n) {
    for (uint32_t step = 0; step < SEQUENCE_LENGTH; ++step) {
      gui.note_row_clipboard[step] = player.get_note(v, step);
      gui.patch_row_clipboard[step] = player.get_patch(v, step);
    }
  }
  for (int n = button(ui, ids.pattern_paste_button, {50, 20}, right_of(ids.pattern_copy_button, 16), "PASTE",
                      palette::DARK_RED);
       n > 0; --n) {
    for (uint32_t step = 0; step < SEQUENCE_LENGTH; ++step) {
      player.set_note(v, step, gui.note_row_clipboard[step]);
      player.set_patch(v, step, gui.patch_row_clipboard[step]);
    }
  }

  ids.voice_bars.resize(VOICES, ui.id_generator);
  ids.play_markers.resize(2 * VOICES, ui.id_generator);
  ids.voice_toggles.resize(VOICES, ui.id_generator);
  ids.sequence_lists.resize(2 * VOICES, ui.id_generator);
  ids.cell_toggles.resize(CELL_IDS, ui.id_generator);
  const VoiceSelection selection{player.selected_channel};
  for (uint16_t voice = 0; voice < VOICES; ++voice) voice_block(ui, ids, gui, player, selection, voice);

  const int t = std::clamp<int>(player.test_note[player.selected_channel], 0, LAST_NOTE);
  text(ui, ids.note_text, at(x_inner(0), y_below(ids.voice_bars[2], 16)),
       "Note: " + std::string(NOTE_NAMES[t % 12]) + std::string(OCTAVE_NAMES[t / 12]), 12);
}
