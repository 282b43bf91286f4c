// The tempo bar: speed, tempo and ticks per row, the row length, the
// Song/Loop switch, then either the song range (song mode) or the buttons
// that edit the current song position of the song order (loop mode).

#include <algorithm>
#include <optional>

#include "app/gui/labels.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"

using namespace widget;

namespace {

std::optional<size_t> tick_scale_item(uint8_t tick_scale) {
  switch (tick_scale) {
    case 2:
      return 1;
    case 4:
      return 2;
    default:
      return 0;  // 1, and anything only a project file can bring
  }
}

uint8_t tick_scale_of_item(size_t item) {
  switch (item) {
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      return 1;
  }
}

// Rows the song order operations may touch: both lists hold them, and no
// more than the GUI shows. Only a hand-edited project has fewer than 64.
uint32_t editable_rows(const Track& track) {
  const size_t rows =
      std::min({track.patterns.size(), track.patch_patterns.size(), size_t{SONG_POSITIONS}});
  return static_cast<uint32_t>(rows);
}

// Row `to` takes the voice entries of row `from`, in both lists.
void copy_row(Track& track, uint32_t from, uint32_t to) {
  for (int c = 0; c < VOICES; ++c) track.patterns[to][c] = track.patterns[from][c];
  for (int c = 0; c < VOICES; ++c) track.patch_patterns[to][c] = track.patch_patterns[from][c];
}

// The current row moves down one place and stays current; the last row is lost.
void insert_position(SidPlayer& player) {
  const uint32_t p = player.current_pattern;
  const uint32_t rows = editable_rows(player.track);
  if (rows == 0 || p >= rows - 1) return;
  for (uint32_t r = rows - 1; r > p; --r) copy_row(player.track, r - 1, r);
  player.current_pattern = p + 1;
}

// The rows below the current one move up; the last row stays as it was.
void delete_position(SidPlayer& player) {
  const uint32_t p = player.current_pattern;
  const uint32_t rows = editable_rows(player.track);
  if (rows == 0 || p >= rows - 1) return;
  for (uint32_t r = p; r + 1 < rows; ++r) copy_row(player.track, r + 1, r);
}

void copy_position(const SidPlayer& player, GuiState& gui) {
  const uint32_t p = player.current_pattern;
  const Track& track = player.track;
  if (p >= editable_rows(track)) return;
  for (int c = 0; c < VOICES; ++c) {
    gui.order_row_clipboard[c] = track.patterns[p][c];
    gui.order_row_clipboard[VOICES + c] = track.patch_patterns[p][c];
  }
}

void paste_position(SidPlayer& player, const GuiState& gui) {
  const uint32_t p = player.current_pattern;
  Track& track = player.track;
  if (p >= editable_rows(track)) return;
  for (int c = 0; c < VOICES; ++c) {
    track.patterns[p][c] = gui.order_row_clipboard[c];
    track.patch_patterns[p][c] = gui.order_row_clipboard[VOICES + c];
  }
}

}  // namespace

void tempo_bar(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  text(ui, ids.tempo_anchor, at(x_inner(0), y_below(ids.pulse_wave_list, 25)), "", 20);

  if (auto v = number_dialer(ui, ids.speed_dialer, {40, 20}, right_of(ids.tempo_anchor, 0), "x",
                             player.player_speed, 1, 24, 0)) {
    player.set_player_speed(saturating_cast<uint8_t>(*v));
  }
  if (auto v = number_dialer(ui, ids.bpm_dialer, {100, 20}, right_of(ids.speed_dialer, 16), "BPM", player.bpm,
                             62.5, 200, 1)) {
    player.set_bpm(*v);
  }
  if (auto v = number_dialer(ui, ids.ticks_dialer, {100, 20}, right_of(ids.bpm_dialer, 16), "1/16",
                             player.ticks_per_row, 1, 800, 2)) {
    player.set_ticks_per_row(*v);
  }
  if (auto item = drop_down_list(ui, ids.tick_scale_list, {100, 20}, right_of(ids.ticks_dialer, 16),
                                 TICK_SCALE_NAMES, tick_scale_item(player.tick_scale))) {
    player.tick_scale = tick_scale_of_item(*item);
    gui.request_preview();
  }

  // Label and colour show the mode before this pass's clicks; the widgets
  // after it already follow the new mode.
  const bool song = player.song_mode;
  for (int n = button(ui, ids.play_mode_button, {88, 20}, right_of(ids.tick_scale_list, 64),
                      song ? "Song" : "Loop", song ? palette::RED : palette::BLUE);
       n > 0; --n) {
    player.song_mode = !player.song_mode;
  }

  if (player.song_mode) {
    if (auto v = number_dialer(ui, ids.start_dialer, {36, 20}, right_of(ids.play_mode_button, 32), "",
                               player.start_pattern, 0, LAST_SONG_POSITION, 0)) {
      const uint32_t s = saturating_cast<uint32_t>(*v);
      if (s <= LAST_SONG_POSITION) player.set_song_start(s);
    }
    if (auto v = number_dialer(ui, ids.end_dialer, {36, 20}, right_of(ids.start_dialer, 16), "",
                               player.end_pattern, 0, LAST_SONG_POSITION, 0)) {
      const uint32_t e = saturating_cast<uint32_t>(*v);
      if (e <= LAST_SONG_POSITION) player.set_song_end(e);
    }
    return;
  }

  for (int n = button(ui, ids.ins_button, {50, 20}, right_of(ids.play_mode_button, 32), "INS", palette::BLUE);
       n > 0; --n) {
    insert_position(player);
  }
  for (int n = button(ui, ids.del_button, {50, 20}, right_of(ids.ins_button, 16), "DEL", palette::DARK_RED);
       n > 0; --n) {
    delete_position(player);
  }
  for (int n =
           button(ui, ids.order_copy_button, {50, 20}, right_of(ids.del_button, 32), "COPY", palette::BLUE);
       n > 0; --n) {
    copy_position(player, gui);
  }
  for (int n = button(ui, ids.order_paste_button, {50, 20}, right_of(ids.order_copy_button, 16), "PASTE",
                      palette::DARK_RED);
       n > 0; --n) {
    paste_position(player, gui);
  }
}
