// The player against an audio output of the test's own: the default device
// and its formats, the stream start-up and its failures, the callback and the
// close, without any platform audio.

#include "engine/audio_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/sample_feed.h"
#include "engine/sid_player.h"

namespace {

// What the fake output answers and what it was asked. A backend is a record
// of plain functions, so the fake keeps its state here.
struct FakeOutput {
  std::optional<AudioDevice> device = AudioDevice{"card"};
  std::variant<std::vector<SupportedFormat>, std::string> formats =
      std::vector<SupportedFormat>{{8000, 48000, 2, SampleFormat::I16}, {8000, 96000, 1, SampleFormat::F32}};
  std::optional<std::string> build_error;
  std::optional<std::string> play_error;

  std::string built_device;
  AudioFormat built_format;
  AudioFill fill = nullptr;
  void* user = nullptr;
  // With a player set, playback starts as a platform's would: the callback
  // fills its first buffer (two float channels), then frame by frame up to
  // the next block start, which counts the frames of the first block.
  const SidPlayer* player = nullptr;
  std::vector<float> first_buffer;
  bool first_buffer_asked = false;  // its block start asked for the next block
  uint64_t first_block_frames = 0;
  std::vector<uint32_t> closed;
};

FakeOutput fake;

void fill_from_stream(std::vector<float>& buffer) {
  fake.fill(fake.user, reinterpret_cast<uint8_t*>(buffer.data()), static_cast<int>(buffer.size() * 4));
}

void play_first_block() {
  if (fake.fill == nullptr) return;  // no callback: the test finds no first buffer
  fake.first_buffer.assign(64, -2.0f);
  fill_from_stream(fake.first_buffer);
  std::atomic<bool>& request = *fake.player->render_request;
  fake.first_buffer_asked = request.exchange(false);
  std::vector<float> frame(2);
  fake.first_block_frames = fake.first_buffer.size() / 2;
  // Bounded: a feed that never reaches a block start fails the count.
  for (uint64_t n = 0; n < 100000; ++n) {
    fill_from_stream(frame);
    if (request.load()) break;
    ++fake.first_block_frames;
  }
}

const AudioOutput FAKE_OUTPUT{
    .default_output_device = [] { return fake.device; },
    .supported_formats = [](const AudioDevice&) { return fake.formats; },
    .build_output_stream = [](const AudioDevice& device, const AudioFormat& format, AudioFill fill,
                              void* user) -> std::variant<AudioStream, std::string> {
      if (fake.build_error) return *fake.build_error;
      fake.built_device = device.name;
      fake.built_format = format;
      fake.fill = fill;
      fake.user = user;
      return AudioStream{7};
    },
    .play_stream = [](AudioStream) -> std::optional<std::string> {
      if (fake.player) play_first_block();
      return fake.play_error;
    },
    .close_stream = [](AudioStream stream) { fake.closed.push_back(stream.id); },
};

class AudioOutputTest : public testing::Test {
 protected:
  void SetUp() override { fake = FakeOutput{}; }
};

std::string startup_error_of(void (*start)()) {
  try {
    start();
  } catch (const StartupError& e) {
    return e.what();
  }
  return "";
}

TEST_F(AudioOutputTest, PlayerTakesTheDefaultDeviceInItsFirstFormatAtItsHighestRate) {
  SidPlayer player(FAKE_OUTPUT, 1, 0, true, 0.2);
  EXPECT_EQ(player.device.name, "card");
  EXPECT_EQ(player.format, (AudioFormat{48000, 2, SampleFormat::I16}));
  EXPECT_EQ(player.block_size, 9600u);
}

TEST_F(AudioOutputTest, DeviceAndFormatFailuresStopStartUp) {
  const auto build = [] { SidPlayer player(FAKE_OUTPUT, 1, 0, true, 0.2); };
  fake.device = std::nullopt;
  EXPECT_EQ(startup_error_of(build), "Failed to get default output device");
  fake = FakeOutput{};
  fake.formats = std::string("device busy");
  EXPECT_EQ(startup_error_of(build), "error while querying formats: device busy");
  fake = FakeOutput{};
  fake.formats = std::vector<SupportedFormat>{};
  EXPECT_EQ(startup_error_of(build), "no supported format?!");
}

TEST_F(AudioOutputTest, StartAudioPlaysTheFirstBlockThroughTheCallbackAndClosesOnce) {
  {
    SidPlayer player(AudioDevice{"card"}, AudioFormat{44100, 2, SampleFormat::F32}, 1, 0, true, 0.2);
    fake.player = &player;
    player.start_audio(FAKE_OUTPUT);
    EXPECT_EQ(fake.built_device, "card");
    EXPECT_EQ(fake.built_format, player.format);
    EXPECT_EQ(player.audio_stream_id(), 7u);
    // The first block was rendered and published, with its count, before
    // playback.
    EXPECT_GE(fake.first_block_frames, 8820u);

    // The callback's first buffer starts the first block and asks for the next.
    const std::vector<float>& buffer = fake.first_buffer;
    ASSERT_EQ(buffer.size(), 64u);
    EXPECT_TRUE(fake.first_buffer_asked);
    for (size_t i = 0; i < buffer.size(); i += 2) EXPECT_EQ(buffer[i], buffer[i + 1]) << i;
    EXPECT_NE(buffer[0], -2.0f);
    EXPECT_TRUE(fake.closed.empty());
  }
  EXPECT_EQ(fake.closed, std::vector<uint32_t>{7});
}

TEST_F(AudioOutputTest, StreamFailuresStopStartUpAndLeaveNoStreamOpen) {
  const auto start = [] {
    SidPlayer player(AudioDevice{}, AudioFormat{44100, 2, SampleFormat::F32}, 1, 0, true, 0.2);
    player.start_audio(FAKE_OUTPUT);
  };
  fake.build_error = "no such device";
  EXPECT_EQ(startup_error_of(start), "failed to build the output stream: no such device");
  EXPECT_TRUE(fake.closed.empty());

  fake = FakeOutput{};
  fake.play_error = "device paused";
  EXPECT_EQ(startup_error_of(start), "failed to start the output stream: device paused");
  EXPECT_EQ(fake.closed, std::vector<uint32_t>{7});
}

}  // namespace
