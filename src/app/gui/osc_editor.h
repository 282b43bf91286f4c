#pragma once
// The four widgets that begin every oscillator row: waveform list, frequency
// dialer "f", ticks dialer "t" and ratio slider, left to right with 16 px
// between them. Each edit writes the oscillator and restarts the preview
// countdown; the oscillator's run-time fields are left alone.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/gui/gui_state.h"
#include "app/gui/placement.h"
#include "app/gui/ui.h"
#include "engine/oscillator.h"

struct OscEditorIds {
  WidgetId wave_list;
  WidgetId freq_dialer;
  WidgetId ticks_dialer;
  WidgetId ratio_slider;
};

// The waveform list goes at `first`; the rest follow it.
void oscillator_editor(Ui& ui, const OscEditorIds& ids, const Place& first, Oscillator& osc,
                       uint8_t player_speed, GuiState& gui);

// What the ticks dialer shows: player ticks per oscillator period, plus 0.5
// so that the dialer's cut-off decimals round it halves up.
double ticks_per_period(double frequency, uint8_t player_speed);
// The frequency that a dialled tick count gives; counts below 2 give 2.
double frequency_for_ticks(double dialled, uint8_t player_speed);

// A slider label: `prefix` followed by `value` with two decimals.
std::string two_decimals(std::string_view prefix, double value);
