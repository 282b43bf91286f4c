#pragma once
// The chip as a program drives it: the clock it runs at on the PAL machine,
// its register map and the bits of a voice's control register and of the
// mode/volume register.

#include <cstdint>

// The PAL machine clocks the chip with its processor clock: the 17.734475 MHz
// crystal (four times the colour carrier) divided by 18, 985248 Hz.
inline constexpr uint32_t PAL_CLOCK_HZ = 985248;

// 25 write registers: 0..20 for the three voices, 21..24 for filter and volume.
inline constexpr uint8_t REGISTER_COUNT = 25;

// Voice v (0..2) owns the seven registers from 7 x v on, each voice's laid
// out alike; these are their offsets.
inline constexpr uint8_t VOICE_REGISTERS = 7;
inline constexpr uint8_t VOICE_FREQ_LO = 0;  // 16-bit oscillator frequency
inline constexpr uint8_t VOICE_FREQ_HI = 1;
inline constexpr uint8_t VOICE_PW_LO = 2;  // 12-bit pulse width, high nibble in PW_HI
inline constexpr uint8_t VOICE_PW_HI = 3;
inline constexpr uint8_t VOICE_CONTROL = 4;          // the CONTROL_ bits below
inline constexpr uint8_t VOICE_ATTACK_DECAY = 5;     // attack rate high nibble, decay low
inline constexpr uint8_t VOICE_SUSTAIN_RELEASE = 6;  // sustain level high nibble, release low

// Register `offset` of voice `voice`.
constexpr uint8_t voice_register(uint8_t voice, uint8_t offset) {
  return static_cast<uint8_t>(VOICE_REGISTERS * voice + offset);
}

// The 11-bit filter cutoff: its low 3 bits in 21, its high 8 bits in 22.
inline constexpr uint8_t CUTOFF_LO_REGISTER = 21;
inline constexpr uint8_t CUTOFF_HI_REGISTER = 22;
// Resonance in the high nibble, the voices routed through the filter in the low.
inline constexpr uint8_t RESONANCE_ROUTING_REGISTER = 23;
// Filter type bits and voice 3 off in the high nibble, master volume in the low.
inline constexpr uint8_t MODE_VOLUME_REGISTER = 24;

// The mode/volume bits: the master volume (0..15) in the low nibble; the
// filter's low-, band- and high-pass outputs reach the mix when their bits
// are set, several at once summed (low and high: a notch); voice 3 off takes
// voice 3 out of the mix unless it is routed through the filter, so that it
// can drive sync or ring modulation unheard.
inline constexpr uint8_t MODE_VOLUME_MASK = 0x0F;
inline constexpr uint8_t MODE_LOW_PASS = 0x10;
inline constexpr uint8_t MODE_BAND_PASS = 0x20;
inline constexpr uint8_t MODE_HIGH_PASS = 0x40;
inline constexpr uint8_t MODE_VOICE3_OFF = 0x80;
// The filter type bits as a group, and as a number (low 1, band 2, high 4):
// (value & MODE_FILTER_TYPES) >> MODE_FILTER_SHIFT.
inline constexpr uint8_t MODE_FILTER_TYPES = MODE_LOW_PASS | MODE_BAND_PASS | MODE_HIGH_PASS;
inline constexpr uint8_t MODE_FILTER_SHIFT = 4;

// A voice's control register: setting the gate starts the envelope's attack,
// clearing it the release; sync and ring modulation take the oscillator of
// the voice before (voice 1 that of voice 3); the test bit holds the
// oscillator at zero; the high nibble selects the waveforms, several at once
// giving their combination.
inline constexpr uint8_t CONTROL_GATE = 0x01;
inline constexpr uint8_t CONTROL_SYNC = 0x02;
inline constexpr uint8_t CONTROL_RING = 0x04;
inline constexpr uint8_t CONTROL_TEST = 0x08;
inline constexpr uint8_t CONTROL_TRIANGLE = 0x10;
inline constexpr uint8_t CONTROL_SAW = 0x20;
inline constexpr uint8_t CONTROL_PULSE = 0x40;
inline constexpr uint8_t CONTROL_NOISE = 0x80;
// The waveform bits as a nibble: (nibble << CONTROL_WAVEFORM_SHIFT).
inline constexpr uint8_t CONTROL_WAVEFORM_SHIFT = 4;
