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
  const double speed = divisor_speed(player_speed);

  // 1. Note start.
  if (note >= 0) {
    const int8_t old = current_note;
    current_note = note;
    if (note != old && (!playing || adsr_state >= RELEASE)) {
      playing = true;
      note_start_tick = tick;
      if (osc_reset) {
        for (Oscillator& o : oscillators) o.reset();
      }
      adsr_state = ATTACK;
      // Clamped like the table lookups below, so that the chip's envelope and
      // the phase machine agree on a hand-edited rate above 15.
      out.ad = static_cast<uint8_t>((rate_index(attack) << 4) | rate_index(decay));
      out.sr = static_cast<uint8_t>((rate_index(sustain) << 4) | rate_index(release));
      out.started = true;
    }
  }

  if (playing) {
    // 2. Phase machine.
    const double attack_secs = ATTACK_SECONDS[rate_index(attack)];
    const double decay_secs = DECAY_SECONDS[rate_index(decay)];
    const uint32_t hold_ticks = saturating_cast<uint32_t>((static_cast<double>(hold) * speed) * 0.0625);
    const uint32_t e = tick - note_start_tick;
    const double secs = static_cast<double>(e) / speed * SECONDS_PER_FRAME;

    // Only the states that can release need these.
    auto release_condition = [&](int state) {
      if (hold_ticks == 0) return note < 0;
      switch (state) {
        case ATTACK:
          return e >= hold_ticks;
        case DECAY: {
          const uint32_t ta = saturating_cast<uint32_t>(attack_secs * speed * FRAME_RATE);
          return static_cast<uint32_t>(e + ta) >= hold_ticks;
        }
        default: {
          const uint32_t tad = saturating_cast<uint32_t>((attack_secs + decay_secs) * speed * FRAME_RATE);
          return static_cast<uint32_t>(e + tad) >= hold_ticks;
        }
      }
    };
    auto enter_release = [&] {
      adsr_state = RELEASE;
      note_start_tick = tick;
    };

    // States above RELEASE (hand-edited files only) run as release.
    switch (std::min<int>(adsr_state, RELEASE)) {
      case ATTACK:
        if (release_condition(ATTACK)) {
          enter_release();
        } else if (secs > attack_secs) {
          adsr_state = DECAY;
          note_start_tick = tick;
        }
        break;
      case DECAY:
        if (release_condition(DECAY)) {
          enter_release();
        } else if (secs > decay_secs) {
          adsr_state = SUSTAIN;
          note_start_tick = tick;
        }
        break;
      case SUSTAIN:
        if (release_condition(SUSTAIN)) enter_release();
        break;
      case RELEASE:
        if (secs > DECAY_SECONDS[rate_index(release)] + RELEASE_TAIL_SECONDS) {
          playing = false;
          adsr_state = -1;
        }
        break;
      default:  // negative while playing: handled below as a note that has just ended
        break;
    }
    const bool ended = adsr_state < 0;
    const int phase = ended ? RELEASE : std::min<int>(adsr_state, RELEASE);
    const uint8_t gate = phase == RELEASE ? 0 : 1;

    // 3. Slot evaluation, with the oscillator outputs as they stand.
    const uint8_t s = slot_index(osc_map[phase]);
    const double y0 = oscillators[4 * s + 0].y;
    const double y1 = oscillators[4 * s + 1].y;
    const double y2 = oscillators[4 * s + 2].y;
    const double y3 = oscillators[4 * s + 3].y;
    const double value_a = end_value(mode_a[s], current_note, base_a[s], vibrato[s], y1);
    const double value_b = end_value(mode_b[s], current_note, base_b[s], vibrato[s], y1);
    const double f = (value_b - value_a) * ((y0 + 1.0) * 0.5) + value_a;
    const uint32_t freq = static_cast<uint32_t>(std::clamp(saturating_cast<int32_t>(f), 0, 65535));
    const uint8_t w = y2 < 0.0 ? wave_a[s] : wave_b[s];
    const double p = ((y3 + 1.0) * 0.5 * (pulsewidth_b[s] - pulsewidth_a[s]) + pulsewidth_a[s]) * 4095.0;
    const uint16_t pw = saturating_cast<uint16_t>(p);

    // 4. Output.
    out.sounding = true;
    out.waveform = w;
    out.freq_lo = freq & 0xFF;
    out.freq_hi = static_cast<uint8_t>(freq >> 8);
    out.pw_lo = pw & 0xFF;
    out.pw_hi = (pw >> 8) & 0x0F;
    if (ended) {
      out.ended = true;
      out.control = CONTROL_TEST;  // alone: gate off, no waveform
      out.ad = 0;
      out.sr = 0;
    } else {
      out.control = static_cast<uint8_t>((w << CONTROL_WAVEFORM_SHIFT) | gate);
    }
  }

  // 5. End of tick: the oscillators run on every tick, playing or not.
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
