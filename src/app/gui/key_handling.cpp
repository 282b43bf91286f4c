// The key press of this pass, handled once, after every widget: Space
// starts and stops the song, Return goes back to the first row, letter keys
// play the selected voice's test note and digit keys 1..8 choose its octave.
// Keys typed into a text field are the field's, as the widget layer tells.

#include <array>
#include <cstdint>

#include "app/gui/key_codes.h"
#include "app/gui/sections.h"

namespace {

using PianoKeyTable = std::array<uint32_t, 16>;

// Entry i plays the note i semitones above C of the voice's octave.
constexpr PianoKeyTable QWERTY_PIANO_KEYS = {
    key_letter('A'), key_letter('W'), key_letter('S'), key_letter('E'), key_letter('D'), key_letter('F'),
    key_letter('T'), key_letter('G'), key_letter('Y'), key_letter('H'), key_letter('U'), key_letter('J'),
    key_letter('K'), key_letter('O'), key_letter('L'), key_letter('P')};
constexpr PianoKeyTable QWERTZ_PIANO_KEYS = {
    key_letter('A'), key_letter('W'), key_letter('S'), key_letter('E'), key_letter('D'), key_letter('F'),
    key_letter('T'), key_letter('G'), key_letter('Z'), key_letter('H'), key_letter('U'), key_letter('J'),
    key_letter('K'), key_letter('O'), key_letter('L'), key_letter('P')};

void set_test_note(GuiState& gui, SidPlayer& player, int note) {
  player.test_note[player.selected_channel] = static_cast<int8_t>(note);
  gui.request_preview();
}

}  // namespace

void key_handling(Ui& ui, Ids&, GuiState& gui, SidPlayer& player) {
  // A key typed into a text field plays nothing and moves no transport.
  if (ui_text_took_keys(ui)) gui.key_countdown = 0;
  if (gui.key_countdown == 0) return;
  if (--gui.key_countdown != 0) return;

  const uint32_t k = gui.last_key;
  if (k == KEY_SPACE) player.toggle_playing();
  if (k == KEY_RETURN) player.rewind();

  const PianoKeyTable* table = gui.keyboard_layout == 1   ? &QWERTY_PIANO_KEYS
                               : gui.keyboard_layout == 2 ? &QWERTZ_PIANO_KEYS
                                                          : nullptr;
  if (table == nullptr) return;

  const uint16_t v = player.selected_channel;
  for (size_t i = 0; i < table->size(); ++i) {
    if (k == KEY_NONE || k != (*table)[i]) continue;
    const int note = gui.octave[v] * 12 + static_cast<int>(i);
    if (note <= LAST_NOTE) set_test_note(gui, player, note);
  }

  for (int d = 1; d <= 8; ++d) {
    if (k != key_digit(d)) continue;
    gui.octave[v] = static_cast<uint8_t>(d - 1);
    const int note = 12 * (d - 1) + player.test_note[v] % 12;
    if (note <= LAST_NOTE) set_test_note(gui, player, note);
  }
}
