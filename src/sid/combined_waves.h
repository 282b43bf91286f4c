#pragma once
// Combined waveforms (private to the chip): what the waveform DAC reads when
// two or three of triangle, sawtooth and pulse are selected at once.
//
// The selected waveform outputs share the DAC's twelve bit lines. A line is
// high only where every selected waveform drives it high, and a line held
// low drags the lines near it down too, less with each bit of distance. Our
// model: a line driven high counts as the sum of the selected waveforms'
// drives (a line pulled low counts as -1), and a bit reads 1 when the mean
// of the lines around it, weighted by `reach` per bit of distance, is at
// least 1. The pulse only gates: while it is low every line is low, while
// it is high it adds no drive of its own. Noise with other waveforms keeps
// the plain AND.

#include <cstdint>

struct SidCombinedDrive {
  double sawtooth;  // how strongly the sawtooth's high bits hold a line, in units of a low bit's pull
  double triangle;  // the same for the triangle
  double reach;     // share of a line's pull felt one bit further away
};

// The DAC reading for each 12-bit AND of the selected waveforms, per combination.
struct SidCombinedWaves {
  uint16_t triangle_sawtooth[4096];  // with or without the pulse, which adds no drive
  uint16_t pulse_sawtooth[4096];
  uint16_t pulse_triangle[4096];
};

SidCombinedWaves sid_combined_waves(const SidCombinedDrive& drive);
