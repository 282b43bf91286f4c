// SidPlayer::start_audio and the running output it leaves in the player.

#include "engine/sample_feed.h"

// The open stream and the feed that its callback reads.
struct AudioRun {
  SampleFeed feed;
  SampleFormat format = SampleFormat::F32;
  const AudioOutput* output = nullptr;
  AudioStream stream;
};

namespace {

uint64_t bytes_per_slot(SampleFormat format) { return format == SampleFormat::F32 ? 4 : 2; }

// The stream's callback, on the platform's audio thread.
void fill_from_feed(void* user, uint8_t* buffer, int bytes) {
  AudioRun& run = *static_cast<AudioRun*>(user);
  audio_callback(run.feed, buffer, static_cast<uint64_t>(bytes) / bytes_per_slot(run.format), run.format);
}

// Closes the stream first: that waits for a running callback, so the feed it
// reads is released only afterwards.
void close_audio_run(AudioRun* run) {
  if (run->stream.id != 0) run->output->close_stream(run->stream);
  delete run;
}

}  // namespace

void SidPlayer::start_audio(const AudioOutput& output) {
  std::unique_ptr<AudioRun, void (*)(AudioRun*)> run(new AudioRun{}, close_audio_run);
  auto [writer, reader] = make_triple_buffer(SampleBlock{std::vector<float>(block_capacity, 0.0f), 0});
  block_writer = std::move(writer);
  run->feed = make_sample_feed(std::move(reader), render_request, channels);
  run->format = format.sample_format;
  run->output = &output;

  auto built = output.build_output_stream(device, format, fill_from_feed, run.get());
  if (const std::string* error = std::get_if<std::string>(&built)) {
    throw StartupError("failed to build the output stream: " + *error);
  }
  run->stream = std::get<AudioStream>(built);

  // The first block is published, with its count, before the stream runs,
  // so it plays in full.
  render_block();

  if (std::optional<std::string> error = output.play_stream(run->stream)) {
    throw StartupError("failed to start the output stream: " + *error);
  }
  audio_run = std::move(run);
}

uint32_t SidPlayer::audio_stream_id() const { return audio_run ? audio_run->stream.id : 0; }
