#pragma once
// The instrument and the modulation slot that the instrument panels edit:
// instrument `selected_patch[ch]` of bank entry ch = `selected_channel`, and
// slot `selected_slot[ch]`. The GUI keeps ch at 0..2, the instrument number
// at 0..15 and the slot at 0..3.

#include <cstdint>

#include "app/gui/gui_state.h"
#include "engine/instrument.h"
#include "engine/sid_player.h"

// The edited instrument. Only a hand-edited project can leave the bank
// without an entry for the channel; the panels then show `stand_in`, reset
// to a default instrument, and their edits change nothing that is kept.
inline Instrument& edited_instrument(SidPlayer& player, Instrument& stand_in) {
  const uint16_t ch = player.selected_channel;
  if (Instrument* edited = player.bank_instrument(ch, player.selected_patch[ch])) return *edited;
  stand_in = Instrument();
  return stand_in;
}

inline uint8_t edited_slot(const GuiState& gui, const SidPlayer& player) {
  return gui.selected_slot[player.selected_channel];
}
