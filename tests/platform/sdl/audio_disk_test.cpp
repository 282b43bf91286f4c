// End to end through SDL's disk audio driver: a sustained note, rendered by
// the player, handed over to SDL's audio thread and written to a raw file.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "engine/sample_feed.h"
#include "engine/sid_player.h"
#include "platform/sdl/audio_output_sdl.h"

namespace {

std::vector<float> read_raw(const std::filesystem::path& path, SampleFormat format) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples;
  if (format == SampleFormat::F32) {
    samples.resize(bytes.size() / 4);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
  } else {
    std::vector<uint16_t> raw(bytes.size() / 2);
    std::memcpy(raw.data(), bytes.data(), raw.size() * 2);
    for (uint16_t v : raw) {
      samples.push_back(format == SampleFormat::U16 ? (v - 32768.0f) / 32768.0f
                                                    : static_cast<int16_t>(v) / 32768.0f);
    }
  }
  return samples;
}

double pitch(const std::vector<float>& s, double rate) {
  const double mean = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size());
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const double a = s[i - 1] - mean, b = s[i] - mean;
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

TEST(AudioDisk, SustainedNotePlaysOnEveryChannelWithoutGaps) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("chiptrek_disk_" + std::to_string(getpid()) + ".raw");
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
  SDL_setenv("SDL_DISKAUDIOFILE", path.string().c_str(), 1);

  AudioFormat format;
  {
    SidPlayer player(sdl_audio_output(), 1, 0, true, 0.2);
    format = player.format;
    // A-4 (register 7492) in every step of voice 1: one note that never ends.
    for (int8_t& cell : player.track.sequences[0][0]) cell = 57;
    player.playing = true;
    player.start_audio(sdl_audio_output());
    // The driver writes in real time: render until the file holds 1.2 s of
    // sound, however slowly a busy machine gets there.
    const size_t sample_bytes = format.sample_format == SampleFormat::F32 ? 4 : 2;
    const uintmax_t wanted = format.sample_rate * 12 / 10 * format.channels * sample_bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code error;
    while (std::filesystem::file_size(path, error) < wanted || error) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the driver wrote too little";
      serve_render_request(player);
      SDL_Delay(1);
    }
  }  // closes the device: the file is complete
  const std::vector<float> all = read_raw(path, format.sample_format);
  std::filesystem::remove(path);
  ASSERT_GE(format.channels, 1);
  const size_t frames = all.size() / format.channels;
  ASSERT_GT(frames, format.sample_rate / 2);
  ASSERT_FALSE(std::all_of(all.begin(), all.end(), [&](float s) { return s == all[0]; }))
      << "the output is silent";

  const size_t gap = format.sample_rate / 1000;  // 1 ms
  for (uint16_t c = 0; c < format.channels; ++c) {
    std::vector<float> channel(frames);
    for (size_t f = 0; f < frames; ++f) channel[f] = all[f * format.channels + c];
    size_t onset = 0;
    while (onset < frames && std::fabs(channel[onset] - channel[0]) < 0.01f) ++onset;
    ASSERT_LT(onset + format.sample_rate / 2, frames) << "channel " << c;
    // From the onset on, the sound never stands still for 1 ms.
    size_t run = 0;
    for (size_t f = onset + 1; f < frames; ++f) {
      run = channel[f] == channel[f - 1] ? run + 1 : 0;
      ASSERT_LT(run + 1, gap) << "silence at frame " << f << " of channel " << c;
    }
    const std::vector<float> tone(channel.begin() + static_cast<long>(onset + format.sample_rate / 10),
                                  channel.end());
    EXPECT_NEAR(pitch(tone, format.sample_rate), 439.97, 1.0) << "channel " << c;
  }
}

}  // namespace
