#include "engine/instrument.h"

#include <algorithm>

#include "engine/saturate.h"
#include "sid/registers.h"
#include "sid/sid.h"

namespace {

// Envelope phases held in Instrument::adsr_state.
constexpr int ATTACK = 0;
constexpr int DECAY = 1;
constexpr int SUSTAIN = 2;
constexpr int RELEASE = 3;

// Hand-edited projects can hold rates above 15 and slots above 3: clamp
// wherever they index a table or fill a register nibble.
uint8_t rate_index(uint8_t rate) { return std::min<uint8_t>(rate, 15); }
uint8_t slot_index(uint8_t slot) { return std::min<uint8_t>(slot, 3); }

// The note that an end of slot s plays, before it indexes NOTE_FREQ.
int end_note(NoteMode mode, int played, int base) {
  switch (mode) {
    case NoteMode::NoteIn:
      return played;
    case NoteMode::Replace:
      return base;
    case NoteMode::Add:
      return std::min(played + base, LAST_NOTE);
    case NoteMode::Sub:
      return std::max(played - base, 0);
    case NoteMode::Zero:
      break;
  }
  return 0;
}

// Frequency register value of one end: the note's table value, moved towards
// the neighbouring table note by the vibrato.
double end_value(NoteMode mode, int played, int base, double vibrato, double y1) {
  if (mode == NoteMode::Zero) return 0.0;
  const int n = std::clamp(end_note(mode, played, base), 0, LAST_NOTE);
  const double f = NOTE_FREQ[n];
  const double lo = n == 0 ? f : NOTE_FREQ[n - 1];
  const double hi = n == LAST_NOTE ? f : NOTE_FREQ[n + 1];
  const double d = y1 < 0.0 ? f - lo : hi - f;
  return d * (vibrato * y1) + f;
}

// A new note byte starts the note anew, unless the note sounds on in attack,
// decay or sustain: then only the pitch follows. Gives whether it started.
bool start_note(Instrument& in, uint32_t tick, int8_t note) {
  const int8_t old = in.current_note;
  in.current_note = note;
  if (note == old || (in.playing && in.adsr_state < RELEASE)) return false;
  in.playing = true;
  in.note_start_tick = tick;
  if (in.osc_reset) {
    for (Oscillator& o : in.oscillators) o.reset();
  }
  in.adsr_state = ATTACK;
  return true;
}

// The envelope registers of a starting note. Clamped like the table lookups
// of the phase machine, so that the chip's envelope and the phase machine
// agree on a hand-edited rate above 15.
void set_envelope(const Instrument& in, VoiceTick& out) {
  out.ad = static_cast<uint8_t>((rate_index(in.attack) << 4) | rate_index(in.decay));
  out.sr = static_cast<uint8_t>((rate_index(in.sustain) << 4) | rate_index(in.release));
}

// Where the note stands in its phase: the phase's age in ticks and seconds,
// the phase lengths and the automatic release time.
struct PhaseClock {
  double speed;
  double attack_secs;
  double decay_secs;
  uint32_t hold_ticks;
  uint32_t elapsed;  // ticks since the phase began
  double secs;       // the same in seconds
};

PhaseClock phase_clock(const Instrument& in, uint32_t tick, double speed) {
  PhaseClock c;
  c.speed = speed;
  c.attack_secs = ATTACK_SECONDS[rate_index(in.attack)];
  c.decay_secs = DECAY_SECONDS[rate_index(in.decay)];
  c.hold_ticks = saturating_cast<uint32_t>((static_cast<double>(in.hold) * speed) * 0.0625);
  c.elapsed = tick - in.note_start_tick;
  c.secs = static_cast<double>(c.elapsed) / speed * SECONDS_PER_FRAME;
  return c;
}

// Whether a note in `state` (attack, decay or sustain) is released now: with
// no hold time, when the note byte is empty; otherwise once the hold time,
// counted from the note's start, has passed.
bool release_due(const PhaseClock& c, int state, int8_t note) {
  if (c.hold_ticks == 0) return note < 0;
  switch (state) {
    case ATTACK:
      return c.elapsed >= c.hold_ticks;
    case DECAY: {
      const uint32_t ta = saturating_cast<uint32_t>(c.attack_secs * c.speed * FRAME_RATE);
      return static_cast<uint32_t>(c.elapsed + ta) >= c.hold_ticks;
    }
    default: {
      const uint32_t tad = saturating_cast<uint32_t>((c.attack_secs + c.decay_secs) * c.speed * FRAME_RATE);
      return static_cast<uint32_t>(c.elapsed + tad) >= c.hold_ticks;
    }
  }
}

// Moves the envelope on from its phase to the next, where it is due: a
// phase that has run its length, or a release.
void run_phase(Instrument& in, const PhaseClock& c, uint32_t tick, int8_t note) {
  const auto enter = [&](int state) {
    in.adsr_state = static_cast<int8_t>(state);
    in.note_start_tick = tick;
  };
  // States above RELEASE (hand-edited files only) run as release.
  const int state = std::min<int>(in.adsr_state, RELEASE);
  switch (state) {
    case ATTACK:
    case DECAY:
    case SUSTAIN:
      // Attack and decay pass to the next phase once they have run their
      // length; sustain lasts until the release.
      if (release_due(c, state, note)) {
        enter(RELEASE);
      } else if (state != SUSTAIN && c.secs > (state == ATTACK ? c.attack_secs : c.decay_secs)) {
        enter(state + 1);
      }
      break;
    case RELEASE:
      if (c.secs > DECAY_SECONDS[rate_index(in.release)] + RELEASE_TAIL_SECONDS) {
        in.playing = false;
        in.adsr_state = -1;
      }
      break;
    default:  // negative while playing: the caller takes it as a note that has just ended
      break;
  }
}

// What slot s makes of the oscillator outputs as they stand.
struct SlotValues {
  uint32_t freq;  // 0..65535
  uint8_t waveform;
  uint16_t pw;
};

SlotValues evaluate_slot(const Instrument& in, uint8_t s) {
  const double y0 = in.oscillators[4 * s + 0].y;
  const double y1 = in.oscillators[4 * s + 1].y;
  const double y2 = in.oscillators[4 * s + 2].y;
  const double y3 = in.oscillators[4 * s + 3].y;
  const double value_a = end_value(in.mode_a[s], in.current_note, in.base_a[s], in.vibrato[s], y1);
  const double value_b = end_value(in.mode_b[s], in.current_note, in.base_b[s], in.vibrato[s], y1);
  const double f = (value_b - value_a) * ((y0 + 1.0) * 0.5) + value_a;
  const double p =
      ((y3 + 1.0) * 0.5 * (in.pulsewidth_b[s] - in.pulsewidth_a[s]) + in.pulsewidth_a[s]) * 4095.0;
  return {static_cast<uint32_t>(std::clamp(saturating_cast<int32_t>(f), 0, 65535)),
          y2 < 0.0 ? in.wave_a[s] : in.wave_b[s], saturating_cast<uint16_t>(p)};
}

// The voice's register values from the slot's: the gate is open until the
// release; a note that has just ended sets the test bit alone and clears its
// envelope.
void pack_registers(const SlotValues& v, int phase, bool ended, VoiceTick& out) {
  out.sounding = true;
  out.waveform = v.waveform;
  out.freq_lo = v.freq & 0xFF;
  out.freq_hi = static_cast<uint8_t>(v.freq >> 8);
  out.pw_lo = v.pw & 0xFF;
  out.pw_hi = (v.pw >> 8) & 0x0F;
  if (ended) {
    out.ended = true;
    out.control = CONTROL_TEST;  // alone: gate off, no waveform
    out.ad = 0;
    out.sr = 0;
  } else {
    const uint8_t gate = phase == RELEASE ? 0 : CONTROL_GATE;
    out.control = static_cast<uint8_t>((v.waveform << CONTROL_WAVEFORM_SHIFT) | gate);
  }
}

}  // namespace

void Instrument::reset() {
  playing = false;
  adsr_state = -1;
  current_note = -1;
  note_start_tick = 0;
  for (Oscillator& o : oscillators) o.reset();
}

VoiceTick Instrument::step(uint32_t tick, int8_t note, uint8_t player_speed) {
  VoiceTick out;
  if (note >= 0 && start_note(*this, tick, note)) {
    out.started = true;
    set_envelope(*this, out);
  }
  if (playing) {
    const PhaseClock clock = phase_clock(*this, tick, divisor_speed(player_speed));
    run_phase(*this, clock, tick, note);
    // A note that has just ended still gives its registers, in the release
    // slot, once.
    const bool ended = adsr_state < 0;
    const int phase = ended ? RELEASE : std::min<int>(adsr_state, RELEASE);
    pack_registers(evaluate_slot(*this, slot_index(osc_map[phase])), phase, ended, out);
  }
  // The oscillators run on every tick, playing or not.
  if (!playing) current_note = -1;
  advance_all(oscillators, player_speed);
  return out;
}

// Both uses take the step in place (flatten) rather than as a call that
// returns the record through memory: they run for every voice on every tick.
[[gnu::flatten]] void Instrument::tick(uint32_t tick, uint8_t channel, int8_t note, Sid& chip,
                                       uint8_t player_speed) {
  const VoiceTick v = step(tick, note, player_speed);
  const auto reg = [channel](uint8_t offset) { return voice_register(channel, offset); };
  if (v.started) {
    sid_write(chip, reg(VOICE_ATTACK_DECAY), v.ad);
    sid_write(chip, reg(VOICE_SUSTAIN_RELEASE), v.sr);
  }
  if (!v.sounding) return;
  sid_write(chip, reg(VOICE_FREQ_LO), v.freq_lo);
  sid_write(chip, reg(VOICE_FREQ_HI), v.freq_hi);
  sid_write(chip, reg(VOICE_PW_LO), v.pw_lo);
  sid_write(chip, reg(VOICE_PW_HI), v.pw_hi);
  sid_write(chip, reg(VOICE_CONTROL), v.control);
  if (v.ended) {
    sid_write(chip, reg(VOICE_ATTACK_DECAY), v.ad);
    sid_write(chip, reg(VOICE_SUSTAIN_RELEASE), v.sr);
  }
}

[[gnu::flatten]] VoiceWrites Instrument::export_tick(uint32_t tick, int8_t note, uint8_t player_speed) {
  const VoiceTick v = step(tick, note, player_speed);
  VoiceWrites out;
  if (v.started) out.flags |= WRITE_ENVELOPE;
  if (!v.sounding) return out;
  // Every record carries the frequency low byte, so that exported notes keep
  // their exact pitch and glides keep their steps; the pulse width only
  // matters to a pulse waveform.
  const bool pulse = ((v.waveform << CONTROL_WAVEFORM_SHIFT) & CONTROL_PULSE) != 0;
  out.flags |= WRITE_FREQ_LO | WRITE_FREQ_HI | WRITE_CONTROL | (pulse ? WRITE_PULSE_WIDTH : 0);
  if (v.ended) out.flags |= WRITE_ENVELOPE;
  out.freq_lo = v.freq_lo;
  out.freq_hi = v.freq_hi;
  out.pw_lo = pulse ? v.pw_lo : 0;
  out.pw_hi = pulse ? v.pw_hi : 0;
  out.control = v.control;
  out.ad = v.ad;
  out.sr = v.sr;
  return out;
}
