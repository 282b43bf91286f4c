// The keyboard panel: how the computer keyboard plays notes, and the
// on-screen piano of eight octaves that sets the selected voice's test note.

#include <array>

#include "app/gui/labels.h"
#include "app/gui/sections.h"
#include "app/gui/widgets.h"

using namespace widget;

namespace {

constexpr Color HIGHLIGHT_WHITE = palette::LIGHT_BLUE;
constexpr Color HIGHLIGHT_BLACK = palette::BLUE;

constexpr int OCTAVES = 8;
constexpr int KEYS_PER_OCTAVE = 12;
// Seven white keys of 28 px.
constexpr double OCTAVE_WIDTH = 196;

struct PianoKey {
  int semitone;
  bool black;
  double offset;  // left edge within the octave
};

// White keys first, so that the black keys lie over them.
constexpr std::array<PianoKey, KEYS_PER_OCTAVE> PIANO_KEYS = {{
    {0, false, 0},     // C
    {2, false, 28},    // D
    {4, false, 56},    // E
    {5, false, 84},    // F
    {7, false, 112},   // G
    {9, false, 140},   // A
    {11, false, 168},  // B
    {1, true, 14},     // C sharp
    {3, true, 42},     // D sharp
    {6, true, 98},     // F sharp
    {8, true, 126},    // G sharp
    {10, true, 154},   // A sharp
}};

uint8_t layout_of_item(size_t item) {
  switch (item) {
    case 1:
      return 1;
    case 2:
      return 2;
    default:
      return 0;
  }
}

// The test note stands out; with a layout on, the white keys beyond the
// sixteen notes that the letter keys reach are grey.
Color key_colour(const GuiState& gui, const SidPlayer& player, int octave, const PianoKey& key) {
  const uint16_t v = player.selected_channel;
  const int note = KEYS_PER_OCTAVE * octave + key.semitone;
  if (key.black) return note == player.test_note[v] ? HIGHLIGHT_BLACK : palette::BLACK;
  if (note == player.test_note[v]) return HIGHLIGHT_WHITE;
  const int keyboard_octave = gui.octave[v];
  const bool reached = octave == keyboard_octave || (octave == keyboard_octave + 1 && key.semitone <= 3);
  return gui.keyboard_layout == 0 || reached ? palette::WHITE : palette::PALE_GREY;
}

}  // namespace

void keyboard_panel(Ui& ui, Ids& ids, GuiState& gui, SidPlayer& player) {
  if (auto k = drop_down_list(ui, ids.layout_list, {100, 20},
                              at(x_right_of(ids.note_text, 40), y_below(ids.voice_bars[2], 8)), LAYOUT_NAMES,
                              gui.keyboard_layout)) {
    gui.keyboard_layout = layout_of_item(*k);
    gui.request_preview();
  }

  ids.piano_keys.resize(OCTAVES * KEYS_PER_OCTAVE, ui.id_generator);
  for (int o = 0; o < OCTAVES; ++o) {
    for (int j = 0; j < KEYS_PER_OCTAVE; ++j) {
      const PianoKey& key = PIANO_KEYS[j];
      const Size size = key.black ? Size{24, 60} : Size{24, 100};
      for (int n = button(ui, ids.piano_keys[KEYS_PER_OCTAVE * o + j], size,
                          at(x_inner(OCTAVE_WIDTH * o + key.offset), y_below(ids.note_text, 8)), "",
                          key_colour(gui, player, o, key));
           n > 0; --n) {
        const uint16_t v = player.selected_channel;
        player.test_note[v] = static_cast<int8_t>(KEYS_PER_OCTAVE * o + key.semitone);
        gui.octave[v] = static_cast<uint8_t>(o);
        gui.request_preview();
      }
    }
  }
}
