#pragma once
// The player record: both chips, the audio format and block hand-over, the
// project settings and their timing, the instrument bank, the song, the filter,
// the play state and the GUI's per-voice choices. Everything but the two
// shared cells and the triple buffer is used on the main thread only.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_output.h"
#include "engine/instrument.h"
#include "engine/output_choice.h"
#include "engine/startup_error.h"
#include "engine/track.h"
#include "engine/triple_buffer.h"
#include "sid/sid.h"

// One rendered block as it travels to the audio thread: the samples and how
// many of them are valid, together, so the reader can never pair a block with
// another block's count.
struct SampleBlock {
  std::vector<float> samples;
  uint64_t count = 0;
};

// The instrument preview: two seconds at 44100 samples per second.
inline constexpr double PREVIEW_SAMPLE_RATE = 44100.0;
inline constexpr size_t PREVIEW_SAMPLES = 88200;

// A chip's 16-bit sample as the player's float samples: -32768 gives
// -1.000030517578125, the largest value exactly 1.0.
inline float sample_from_chip(int16_t s) { return static_cast<float>(s) / 32767.0f; }

// The running audio output: the open stream and the feed that its callback
// reads (engine/audio_run.cpp).
struct AudioRun;

// Chip cycles of one player tick. Speed 0 (only a hand-edited project brings
// it) counts as 1, as in the instruments, instead of dividing by zero.
uint32_t cycles_per_tick(uint8_t player_speed);
// The most samples one tick can yield at `sample_rate`: a tick at speed 1.
uint64_t largest_tick_samples(uint32_t sample_rate);

struct SidPlayer {
  // Chips.
  Sid sid;          // playback chip, clocked into the audio blocks
  Sid preview_sid;  // instrument preview chip

  // Audio output.
  AudioDevice device;
  AudioFormat format;
  uint32_t sample_rate = 0;
  uint8_t channels = 0;
  float buffer_seconds = 0.2f;
  uint64_t block_size = 0;      // minimum samples per rendered block
  uint64_t block_capacity = 0;  // samples each block holds: block_size + the largest tick
  std::array<int16_t, 1024> sample_buf{};

  // Hand-over to the audio thread.
  TripleBufferWriter<SampleBlock> block_writer;
  std::shared_ptr<std::atomic<bool>> render_request;

  // Project settings.
  std::string name = "default";
  double bpm = 171.85557298285715;
  uint8_t player_speed = 16;
  uint8_t tick_scale = 1;
  uint16_t export_quantsize = 10;
  uint32_t start_pattern = 0;
  uint32_t end_pattern = 0;

  // Derived timing (see the timing entry points below).
  double ticks_per_second = 801.99267392;
  double ticks_per_row = 70.0;
  double row_step_exact = 936.2285714285714;
  uint32_t row_step = 936;

  // Song and instruments.
  std::vector<InstrumentBank> instruments;  // entry c: the bank of channel c
  Track track;
  std::vector<float> preview;  // two seconds at 44100 Hz
  std::array<int16_t, 1024> preview_sample_buf{};

  // Filter.
  uint32_t filter_cutoff = 2047;
  uint8_t filter_resonance = 0;
  uint8_t filter_routing = 0;  // bit 1 voice 1, bit 2 voice 2, bit 4 voice 3
  uint8_t filter_mode = 1;     // bit 1 low-pass, 2 band-pass, 4 high-pass

  // Play state.
  bool playing = false;
  bool song_mode = false;
  uint32_t current_pattern = 0;
  uint32_t row_pos = 0;  // 16.16 fixed point
  uint32_t tick = 0;
  std::array<int8_t, 16> current_patch{};

  // GUI choices.
  uint16_t selected_channel = 0;
  std::array<uint8_t, 16> selected_patch{};
  std::array<int8_t, 16> test_note{};
  std::array<bool, 16> muted{};

  // Declared last, so it goes first: closing the stream waits for a running
  // callback, and only then are the feed and the blocks released. The deleter
  // is set by start_audio, which alone knows the record.
  std::unique_ptr<AudioRun, void (*)(AudioRun*)> audio_run{nullptr, nullptr};

  // Builds the player on the output's default device, in its first supported
  // format at that format's highest rate. Throws StartupError.
  SidPlayer(const AudioOutput& output, uint8_t sidmodel, uint8_t resampling, bool filter,
            double buffer_seconds);
  // The same with a device and format already chosen.
  SidPlayer(const AudioDevice& device, const AudioFormat& format, uint8_t sidmodel, uint8_t resampling,
            bool filter, double buffer_seconds);
  SidPlayer(const AudioOutputChoice& output, uint8_t sidmodel, uint8_t resampling, bool filter,
            double buffer_seconds);
  SidPlayer(const SidPlayer&) = delete;
  SidPlayer& operator=(const SidPlayer&) = delete;

  // Opens the output stream on `device` in exactly `format`, renders and
  // publishes the first block, then starts playback. From then
  // on the platform's audio thread plays the published blocks and raises
  // render_request at each block start. The output must outlive the player.
  // Throws StartupError.
  void start_audio(const AudioOutput& output);
  // The platform's id of the running output stream; 0 before start_audio.
  uint32_t audio_stream_id() const;

  // Set-up of each chip after its creation, as the constructor runs it.
  void setup_playback_chip(uint8_t resampling, bool filter);
  void setup_preview_chip();
  // Registers 21..24 from the filter settings, volume 15, on the playback chip.
  void write_filter();

  // Stops the sequencer; a playing chip is silenced (register 24 = 0) until
  // the next tick's filter writes.
  void stop();
  // Starts the sequencer, or stops it as stop() does. A start sets the filter
  // type and volume 15 (register 24) at once, before the next tick's writes.
  void toggle_playing();
  // Stops and resets playback, the playback chip and every instrument.
  void reset();
  // Back to the first row of the current song position.
  void rewind();
  // Ends every instrument's note and restarts its oscillators.
  void reset_instruments();
  // Instrument `patch` of channel `channel`'s bank entry; null when the bank
  // has no such entry or the patch is outside 0..15.
  Instrument* bank_instrument(uint32_t channel, int32_t patch);

  // Cells of the current song position; a missing cell reads -1 and a write
  // to it is dropped.
  int8_t get_note(uint32_t channel, uint32_t step) const;
  void set_note(uint32_t channel, uint32_t step, int8_t value);
  int8_t get_patch(uint32_t channel, uint32_t step) const;
  void set_patch(uint32_t channel, uint32_t step, int8_t value);

  // Timing: recompute everything from player_speed and bpm, or take
  // ticks_per_row as given and derive bpm back from it. Both end with the
  // row step.
  void recompute_timing();
  void set_ticks_per_row(double value);
  // A new speed or tempo, with the timing derived from it.
  void set_player_speed(uint8_t speed);
  void set_bpm(double value);

  // The song range of song mode, whose end never lies before its start: a
  // start beyond the end takes the end along, an end before the start
  // changes nothing.
  void set_song_start(uint32_t start);
  void set_song_end(uint32_t end);

  // Runs whole ticks until at least block_size samples are written, publishes
  // the block and returns its sample count.
  uint64_t render_block();

  // Renders two seconds of the edited instrument into `preview`.
  void render_preview();
};

// Attack/decay 0 and sustain 15/release 0 for all three voices.
void clear_envelopes(Sid& chip);

// The preview sample at x beats from the preview's start; 0 past its end.
double preview_plot_point(const SidPlayer& player, double x);
