// The real program under the test's X server: its window, its canvas colour
// on screen, the idle chip's audio through SDL's disk driver (from near 0 on
// either chip model), and the ways out (Escape from outside, a close
// request, a signal), each with status 0.
// Start-up refusals end it with a message and a non-zero status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_process.h"

using namespace program_process;

namespace {

const fs::path CLOSE_WINDOW = fs::path(CHIPTREK_BINARY_DIR) / "tests" / "app" / "chiptrek_close_window";

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display (scripts/test.sh runs one)";
    ASSERT_TRUE(fs::exists(PROGRAM)) << PROGRAM;
  }
};

TEST_F(ProgramTest, ShowsItsWindowPlaysTheIdleChipAndEndsOnEscape) {
  Program p({"--no_multisampling"}, {});
  const std::string window = p.window();
  ASSERT_FALSE(window.empty()) << p.stderr_text();
  const Geometry g = geometry(window);
  EXPECT_EQ(g.w, 1632);
  EXPECT_EQ(g.h, 837);

  // The canvas margins, where no widget lies, in the background colour.
  const std::vector<std::pair<int, int>> points = {
      {g.x + 5, g.y + 5}, {g.x + 1600, g.y + 5}, {g.x + 5, g.y + 830}, {g.x + 1620, g.y + 830}};
  const std::vector<std::string> background(points.size(), "srgb(46,52,54)");
  std::vector<std::string> pixels;
  EXPECT_TRUE(eventually([&] { return (pixels = screen_pixels(p.dir / "shot.png", points)) == background; }))
      << ::testing::PrintToString(pixels);

  // SDL's disk driver writes the output in real time: the idle chip's quiet
  // float samples.
  ASSERT_TRUE(eventually([&] { return file_bytes(p.audio) >= 48000; })) << p.stderr_text();
  std::ifstream in(p.audio, std::ios::binary);
  std::vector<float> samples(12000);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float))) << p.stderr_text();
  for (float s : samples) {
    ASSERT_TRUE(std::isfinite(s));
    ASSERT_LE(std::fabs(s), 1.0f);
  }

  run_command("xdotool windowfocus --sync " + window + " key Escape");
  EXPECT_EQ(p.wait(), 0) << p.stderr_text();
}

// What may reach SDL's disk file after the window's first draw although it
// was made before the stream started: the one device buffer that SDL's audio
// thread fills and then writes (1024 frames, src/platform/sdl), and what the
// C library still holds of the file (less than its 4 KiB buffer: 512 frames).
constexpr size_t LATE_LEAD_IN_FRAMES = 1024 + 512;

TEST_F(ProgramTest, AudioStartsNearZeroOnEitherChipModel) {
  // The player runs the chip at full volume with the board's output stage
  // off; the chip takes its mixer's DC out itself, so the stream's first
  // samples lie near 0 on either model instead of starting with a step.
  //
  // The file starts with the lead-in that SDL's disk driver writes while the
  // device waits for its start: exact zeros, as long as the first block's
  // render takes. The idle chip is exact zeros too, so the chip's frames are
  // told from the lead-in by time: the window is first drawn in the main
  // loop, which runs only once the stream has started. Every frame from the
  // start of the file to 100 frames past the lead-in that can still come
  // after that draw is checked, so at least 100 of them are the chip's.
  constexpr size_t kChannels = 2, kFrameBytes = kChannels * sizeof(float);
  for (const char* model : {"0", "1"}) {
    Program p({"--no_multisampling", "-s", model}, {});
    const std::string window = p.window();
    ASSERT_FALSE(window.empty()) << p.stderr_text();
    const Geometry g = geometry(window);
    // Drawn: a canvas margin shows the theme's background colour, which
    // nothing puts on the screen before the program's first draw.
    const std::vector<std::string> drawn = {"srgb(46,52,54)"};
    std::vector<std::string> pixel;
    ASSERT_TRUE(eventually([&] {
      return (pixel = screen_pixels(p.dir / "shot.png", {{g.x + 5, g.y + 5}})) == drawn;
    })) << ::testing::PrintToString(pixel)
        << p.stderr_text();
    const size_t drawn_at = file_bytes(p.audio) / kFrameBytes;
    const size_t frames = drawn_at + LATE_LEAD_IN_FRAMES + 100;
    ASSERT_TRUE(eventually([&] { return p.wait(0ms) || file_bytes(p.audio) >= frames * kFrameBytes; }))
        << p.stderr_text();

    std::ifstream in(p.audio, std::ios::binary);
    std::vector<float> samples(frames * kChannels);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * sizeof(float)));
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float))) << p.stderr_text();
    // The first sample that is not near 0 (NaN included); both models are
    // checked whatever the first one gives.
    const auto far =
        std::find_if(samples.begin(), samples.end(), [](float s) { return !(std::fabs(s) <= 0.02f); });
    if (far != samples.end()) {
      ADD_FAILURE() << "model " << model << ": frame " << (far - samples.begin()) / kChannels << " of "
                    << frames << " (the window drawn at frame " << drawn_at << ") is " << *far
                    << ", not within 0.02 of 0";
    }
    kill(p.pid, SIGTERM);
    EXPECT_EQ(p.wait(), 0) << p.stderr_text();
  }
}

TEST_F(ProgramTest, EndsOnACloseRequest) {
  Program p({"--no_multisampling"}, {});
  const std::string window = p.window();
  ASSERT_FALSE(window.empty()) << p.stderr_text();
  run_command(CLOSE_WINDOW.string() + " " + window);
  EXPECT_EQ(p.wait(), 0) << p.stderr_text();
}

TEST_F(ProgramTest, EndsOnTerminationSignal) {
  // SDL turns SIGTERM into a quit request, handled like a closed window.
  Program p({"--no_multisampling"}, {});
  ASSERT_FALSE(p.window().empty()) << p.stderr_text();
  kill(p.pid, SIGTERM);
  EXPECT_EQ(p.wait(), 0) << p.stderr_text();
}

TEST_F(ProgramTest, StartUpRefusals) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool drop_display;
    const char* message;
  };
  const Case cases[] = {
      {{"-m", "3"}, {}, false, "not a power of two"},
      {{"-s", "256"}, {}, false, "--sidmodel: 256 is more than 255"},
      {{}, {}, true, "no display found"},
  };
  for (const Case& c : cases) {
    Program p(c.args, c.env, c.drop_display);
    const std::optional<int> status = p.wait();
    ASSERT_TRUE(status) << c.message;
    EXPECT_NE(*status, 0) << c.message;
    EXPECT_NE(p.stderr_text().find(c.message), std::string::npos) << p.stderr_text();
  }
}

// A block length beyond the range is refused before anything starts: one
// line and status 1, not an allocation that aborts.
TEST_F(ProgramTest, AHugeBlockLengthIsRefusedWithOneLine) {
  Program p({"-b", "2147483647"}, {});
  const std::optional<int> status = p.wait(20s);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  const std::string err = p.stderr_text();
  EXPECT_EQ(err, "--buffersize: 2147483647 is more than 10000\n");
}

TEST_F(ProgramTest, RunsWithoutADisplayWhenAskedTo) {
  // A video driver chosen on purpose is respected: the program runs unseen,
  // its audio running, until it is told to end.
  Program p({"--no_multisampling"}, {"SDL_VIDEODRIVER=offscreen"}, true);
  ASSERT_TRUE(eventually([&] { return p.wait(0ms) || file_bytes(p.audio) >= 48000; })) << p.stderr_text();
  EXPECT_FALSE(p.wait(0ms)) << p.stderr_text();
  kill(p.pid, SIGTERM);
  EXPECT_EQ(p.wait(), 0) << p.stderr_text();
}

}  // namespace
