#pragma once
// Low-frequency modulation oscillator: one phase `x` advanced per player tick,
// one output `y` in -1..1 for phases in 0..1.

#include <cstdint>
#include <span>

enum class Waveform : uint8_t { Triangle, Saw, Rect, Noise, InverseSaw, Sinus };

// PAL frames per second.
inline constexpr double FRAME_RATE = 50.12454212;

// Ticks per frame as the engine divides by it: a speed of 0, which only a
// hand-edited project can bring, runs as 1 instead of dividing by zero.
constexpr double divisor_speed(uint8_t player_speed) { return player_speed == 0 ? 1.0 : player_speed; }

struct Oscillator {
  Waveform waveform = Waveform::Rect;
  double frequency = FRAME_RATE;  // cycles per second of player ticks
  double phase_offset = 0.0;      // added to x before evaluation
  double ratio = 0.5;             // Rect: switch phase; Triangle: peak phase
  bool oneshot = false;           // x stops at 1.0 instead of wrapping
  uint32_t ticks = 0;             // ticks since the last restart
  double x = 0.0;                 // phase
  double y = 0.0;                 // output, written only by update()

  // The defaults above, then one evaluation (y = -1 for the default).
  Oscillator();

  void update();
  void advance(uint8_t player_speed);
  void reset();

  bool operator==(const Oscillator&) const = default;
};

// Advances each of `oscillators` by one tick, as advance() does. One call
// for the lot, where advance() is inlined: an instrument runs its sixteen
// on every tick of every voice.
void advance_all(std::span<Oscillator> oscillators, uint8_t player_speed);
