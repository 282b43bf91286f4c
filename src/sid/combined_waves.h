#pragma once
// Combined waveforms (private to the chip): what the waveform DAC reads when
// two or three of triangle, sawtooth and pulse are selected at once.
//
// The selected waveform outputs share the DAC's twelve bit lines. A line is
// high only where every selected waveform drives it high, and a line held
// low drags the lines near it down too, less with each bit of distance. Our
// model: a bit of the AND of the selected waveforms reads 1 when the hold of
// the high lines around it outweighs the pull of the low ones, each line
// weighted by `reach` per bit of distance (the line itself by 1). How hard
// the high lines hold depends on which waveforms drive them, so each
// combination has its own hold; the top line, when low, pulls with a weight
// of its own. Noise with other waveforms keeps the plain AND.

#include <cstdint>

struct SidCombinedDrive {
  double hold;      // what a high line holds, in units of a low line's pull
  double top_pull;  // the top line's pull when low, in units of another line's
};

struct SidCombinedModel {
  double reach;  // share of a line's weight felt one bit further away
  SidCombinedDrive triangle_sawtooth, pulse_sawtooth, pulse_triangle, pulse_triangle_sawtooth;
};

// The DAC reading for each 12-bit AND of the selected waveforms, per combination.
struct SidCombinedWaves {
  uint16_t triangle_sawtooth[4096];
  uint16_t pulse_sawtooth[4096];
  uint16_t pulse_triangle[4096];
  uint16_t pulse_triangle_sawtooth[4096];
};

SidCombinedWaves sid_combined_waves(const SidCombinedModel& model);
