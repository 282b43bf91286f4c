// The oscillator that glides between note A and note B, and the mode, note
// and octave lists of both notes.

#include <optional>

#include "app/gui/edited_instrument.h"
#include "app/gui/labels.h"
#include "app/gui/osc_editor.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

namespace {

// A list item from a quotient or remainder; a negative one (from a negative
// base in a hand-edited file) shows no item.
std::optional<size_t> item(int value) {
  if (value < 0) return std::nullopt;
  return static_cast<size_t>(value);
}

// Note A: a negative base counts as 0, and the result is computed on bytes.
int8_t note_a_with_note(int8_t base, size_t n) {
  const uint8_t b = base < 0 ? 0 : static_cast<uint8_t>(base);
  return static_cast<int8_t>(static_cast<uint8_t>(12 * (b / 12) + n));
}
int8_t note_a_with_octave(int8_t base, size_t o) {
  const uint8_t b = base < 0 ? 0 : static_cast<uint8_t>(base);
  return static_cast<int8_t>(static_cast<uint8_t>(b % 12 + 12 * o));
}

// Note B: on the signed base, quotient and remainder truncated toward zero.
// Both agree with note A for every base of 0..95.
int8_t note_b_with_note(int8_t base, size_t n) {
  return static_cast<int8_t>(12 * (base / 12) + static_cast<int>(n));
}
int8_t note_b_with_octave(int8_t base, size_t o) {
  return static_cast<int8_t>(base % 12 + 12 * static_cast<int>(o));
}

}  // namespace

void pitch_osc_row(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  using namespace widget;
  Instrument stand_in;
  Instrument& inst = edited_instrument(player, stand_in);
  const uint8_t s = edited_slot(gui, player);
  oscillator_editor(
      ui, {ids.pitch_wave_list, ids.pitch_freq_dialer, ids.pitch_ticks_dialer, ids.pitch_ratio_slider},
      at(x_inner(0), y_below(ids.wave_wave_list, 10)), inst.oscillators[4 * s + 0], player.player_speed, gui);

  if (auto i = drop_down_list(ui, ids.mode_a_list, {41, 20}, right_of(ids.pitch_ratio_slider, 32), MODE_NAMES,
                              static_cast<size_t>(inst.mode_a[s]))) {
    inst.mode_a[s] = static_cast<NoteMode>(*i);
    gui.request_preview();
  }
  if (auto n = drop_down_list(ui, ids.note_a_list, {30, 20}, right_of(ids.mode_a_list, 8), NOTE_NAMES_PADDED,
                              item(inst.base_a[s] % 12))) {
    inst.base_a[s] = note_a_with_note(inst.base_a[s], *n);
    gui.request_preview();
  }
  if (auto o = drop_down_list(ui, ids.octave_a_list, {20, 20}, right_of(ids.note_a_list, 0), OCTAVE_NAMES,
                              item(inst.base_a[s] / 12))) {
    inst.base_a[s] = note_a_with_octave(inst.base_a[s], *o);
    gui.request_preview();
  }
  if (auto i = drop_down_list(ui, ids.mode_b_list, {41, 20}, right_of(ids.octave_a_list, 16), MODE_NAMES,
                              static_cast<size_t>(inst.mode_b[s]))) {
    inst.mode_b[s] = static_cast<NoteMode>(*i);
    gui.request_preview();
  }
  // 34 px wide, not 30.
  if (auto n = drop_down_list(ui, ids.note_b_list, {34, 20}, right_of(ids.mode_b_list, 8), NOTE_NAMES_PADDED,
                              item(inst.base_b[s] % 12))) {
    inst.base_b[s] = note_b_with_note(inst.base_b[s], *n);
    gui.request_preview();
  }
  if (auto o = drop_down_list(ui, ids.octave_b_list, {20, 20}, right_of(ids.note_b_list, 0), OCTAVE_NAMES,
                              item(inst.base_b[s] / 12))) {
    inst.base_b[s] = note_b_with_octave(inst.base_b[s], *o);
    gui.request_preview();
  }
}
