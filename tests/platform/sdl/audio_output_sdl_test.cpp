// The device query and output stream on SDL's dummy driver, which the test
// script selects.

#include "platform/sdl/audio_output_sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "engine/sample_feed.h"
#include "engine/sid_player.h"

namespace {

TEST(AudioOutputSdl, DefaultDeviceGivesOneFloatFormat) {
  ASSERT_TRUE(sdl_audio_output().default_output_device().has_value());
  auto formats = sdl_audio_output().supported_formats(AudioDevice{});
  // The result holds either the formats or something else; std::get would throw on the latter, so
  // this check has to come first.
  ASSERT_TRUE(std::holds_alternative<std::vector<SupportedFormat>>(formats));
  const auto& list = std::get<std::vector<SupportedFormat>>(formats);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].sample_format, SampleFormat::F32);
  EXPECT_GT(list[0].max_sample_rate, 0u);
  EXPECT_GT(list[0].channels, 0u);
}

TEST(AudioOutputSdl, PlayerOnTheDefaultDevice) {
  SidPlayer player(sdl_audio_output(), 1, 0, true, 0.2);
  // The device is asked again here, so the expected values come from the driver in use and not
  // from fixed numbers.
  const auto formats =
      std::get<std::vector<SupportedFormat>>(sdl_audio_output().supported_formats(AudioDevice{}));
  EXPECT_EQ(player.sample_rate, formats[0].max_sample_rate);
  EXPECT_EQ(player.format.channels, formats[0].channels);
  EXPECT_EQ(player.channels, formats[0].channels);
  // The same float product, cut to whole frames, as is expected of the player: at 48000 Hz, 0.2 s
  // gives 9600 frames.
  EXPECT_EQ(player.block_size, static_cast<uint64_t>(static_cast<float>(player.sample_rate) * 0.2f));
}

TEST(AudioOutputSdl, StartupFailuresStopWithTheirMessage) {
  // A fresh process for each case: SDL keeps its audio driver once started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* driver;
    const char* disk_file;
    const char* message;
  };
  // The first case fails at the search for a device. The second gets past that and fails at the
  // format query, since the disk driver cannot create its file in a missing folder. The messages
  // are patterns, and ".+" stands for SDL's own text.
  for (const Case c : {Case{"no-such-driver", "", "^Failed to get default output device\n$"},
                       Case{"disk", "/no/such/folder/out.raw", "^error while querying formats: .+\n$"}}) {
    EXPECT_EXIT(
        {
          SDL_setenv("SDL_AUDIODRIVER", c.driver, 1);
          SDL_setenv("SDL_DISKAUDIOFILE", c.disk_file, 1);
          try {
            // Only the child process runs this block, so the changed environment does not reach
            // the other tests. The message goes to stderr, where EXPECT_EXIT looks for it; a
            // player that starts normally exits with 0 and fails the case.
            SidPlayer player(sdl_audio_output(), 1, 0, true, 0.2);
          } catch (const StartupError& e) {
            std::cerr << e.what() << '\n';
            std::exit(1);
          }
          std::exit(0);
        },
        testing::ExitedWithCode(1), c.message)
        << c.driver;
  }
}

TEST(AudioOutputSdl, StartAudioPlaysTheFirstBlockAndShutsDownCleanly) {
  for (const SampleFormat format : {SampleFormat::F32, SampleFormat::I16, SampleFormat::U16}) {
    // The format is given here and not queried, so all three sample types get a stream. The player
    // is destroyed at the end of each turn, before the next one opens its own.
    SidPlayer player(AudioDevice{}, AudioFormat{44100, 2, format}, 1, 0, true, 0.2);
    player.start_audio(sdl_audio_output());
    EXPECT_NE(player.audio_stream_id(), 0u);
    // The dummy driver pulls buffers in real time: within a few, a block
    // start asks for the next block (a busy machine may take much longer).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!player.render_request->load() && std::chrono::steady_clock::now() < deadline) SDL_Delay(5);
    // The loop also ends at the deadline, so the flag is checked once more before the request is
    // served.
    EXPECT_TRUE(player.render_request->load());
    EXPECT_TRUE(serve_render_request(player));
  }
}

TEST(AudioOutputSdl, StreamThatCannotOpenStopsStartUp) {
  // Construction stays outside the try block: the unknown device name must first be noticed by
  // start_audio.
  SidPlayer player(AudioDevice{"no such device"}, AudioFormat{44100, 2, SampleFormat::F32}, 1, 0, true, 0.2);
  try {
    player.start_audio(sdl_audio_output());
    FAIL() << "the stream opened";
  } catch (const StartupError& e) {
    // Only the start of the message is compared, as the rest depends on SDL.
    EXPECT_EQ(std::string(e.what()).rfind("failed to build the output stream: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(player.audio_stream_id(), 0u);
}

TEST(AudioOutputSdl, StreamErrorLine) {
  // The error is set on this same thread because SDL keeps its error text per thread.
  SDL_SetError("device unplugged");
  testing::internal::CaptureStderr();
  report_stream_error(3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "an error occurred on stream 3: device unplugged\n");
}

}  // namespace
