// The playback chip's filter: voices routed through it, filter types, cutoff
// and resonance. Only the four player fields change; the sequencer writes
// the registers on every tick it renders. The preview does not use them.

#include <string>

#include "app/gui/sections.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"

namespace {

// Each click flips bit `b` of the low three bits of `field`.
void bit_toggle(Ui& ui, WidgetId id, const Place& place, uint8_t& field, uint8_t b) {
  for (bool on : widget::toggle(ui, id, {20, 20}, place, (field & b) != 0, "")) {
    field = static_cast<uint8_t>(on ? field | b : field & (b ^ 7));
  }
}

}  // namespace

void filter_panel(Ui& ui, Ids& ids, GuiState&, SidPlayer& player) {
  using namespace widget;
  ids.filter_labels.resize(4, ui.id_generator);
  ids.filter_voice_toggles.resize(VOICES, ui.id_generator);
  ids.filter_type_toggles.resize(3, ui.id_generator);

  text(ui, ids.filter_labels[0], right_of(ids.wave_wave_list, 786), "Filter Chn.:", 14);
  text(ui, ids.filter_labels[1], below(ids.filter_labels[0], 16), "Filter Type:", 14);
  text(ui, ids.filter_labels[2], below(ids.filter_labels[1], 16), "Freq:", 14);
  text(ui, ids.filter_labels[3], below(ids.filter_labels[2], 16), "Reso:", 14);
  for (size_t i = 0; i < VOICES; ++i) {
    bit_toggle(ui, ids.filter_voice_toggles[i], right_of(ids.wave_wave_list, 876 + 22 * i),
               player.filter_routing, static_cast<uint8_t>(1 << i));
  }
  // High-pass, band-pass, low-pass from left to right.
  for (size_t i = 0; i < 3; ++i) {
    bit_toggle(ui, ids.filter_type_toggles[i], right_of(ids.pitch_wave_list, 876 + 22 * i),
               player.filter_mode, static_cast<uint8_t>(4 >> i));
  }
  if (auto v = slider(ui, ids.cutoff_slider, {200, 20}, below(ids.filter_type_toggles[0], 10),
                      "f: " + std::to_string(player.filter_cutoff), player.filter_cutoff, 0, 2047)) {
    player.filter_cutoff = saturating_cast<uint32_t>(*v);
  }
  if (auto v = slider(ui, ids.resonance_slider, {100, 20}, below(ids.cutoff_slider, 10),
                      "r: " + std::to_string(player.filter_resonance), player.filter_resonance, 0, 15)) {
    player.filter_resonance = saturating_cast<uint8_t>(*v);
  }
}
