/*
 * Draws one oscillator's widgets and writes each edit straight back to it. Both dialers are views
 * of the single stored frequency: the ticks dialer is recomputed from it on each call, so it
 * already reflects a frequency dialled just before it. Each widget is placed from the one before,
 * which fixes their order.
 */
#include "app/gui/osc_editor.h"

#include <cstdio>

#include "app/gui/labels.h"
#include "app/gui/widgets.h"
#include "engine/saturate.h"

double ticks_per_period(double frequency, uint8_t player_speed) {
  // At speed 1, a frequency of FRAME_RATE / 4 gives 4.5, which the dialer shows as 4. A frequency
  // of 0, the frequency dialer's lower bound, gives infinity.
  return static_cast<double>(player_speed) * FRAME_RATE / frequency + 0.5;
}

double frequency_for_ticks(double dialled, uint8_t player_speed) {
  // Going through an integer keeps the display's extra 0.5 out of the stored frequency.
  uint32_t n = saturating_cast<uint32_t>(dialled);
  // The dialer starts at 1, but a period is at least two ticks long.
  if (n < 2) n = 2;
  return static_cast<double>(player_speed) * FRAME_RATE / static_cast<double>(n);
}

std::string two_decimals(std::string_view prefix, double value) {
  // The longest double needs 314 bytes here: sign, 309 digits, point, two decimals and terminator.
  char number[400];
  std::snprintf(number, sizeof number, "%.2f", value);
  return std::string(prefix) + number;
}

void oscillator_editor(Ui& ui, const OscEditorIds& ids, const Place& first, Oscillator& osc,
                       uint8_t player_speed, GuiState& gui) {
  using namespace widget;
  // The upper bound uses 50.0, not the frame rate.
  const double top = static_cast<double>(player_speed) * 50.0;

  if (auto item =
          drop_down_list(ui, ids.wave_list, {40, 20}, first, WAVE_NAMES, static_cast<size_t>(osc.waveform))) {
    // The list index is the enum value, so WAVE_NAMES must keep the order of Waveform.
    osc.waveform = static_cast<Waveform>(*item);
    gui.request_preview();
  }
  if (auto v = number_dialer(ui, ids.freq_dialer, {100, 20}, right_of(ids.wave_list, 16), "f", osc.frequency,
                             0, top, 3)) {
    osc.frequency = *v;
    gui.request_preview();
  }
  if (auto v = number_dialer(ui, ids.ticks_dialer, {60, 20}, right_of(ids.freq_dialer, 16), "t",
                             ticks_per_period(osc.frequency, player_speed), 1, top, 0)) {
    osc.frequency = frequency_for_ticks(*v, player_speed);
    gui.request_preview();
  }
  // The slider runs the other way: moving it right lowers the ratio.
  if (auto v = slider(ui, ids.ratio_slider, {100, 20}, right_of(ids.ticks_dialer, 16),
                      two_decimals("r: ", osc.ratio), 1 - osc.ratio, 0, 1)) {
    // Undoes the reversal: a slider at 0.25 stores 0.75, the value its label prints.
    osc.ratio = 1 - *v;
    gui.request_preview();
  }
}
