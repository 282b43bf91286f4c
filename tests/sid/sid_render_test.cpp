// The sid-render tool: a small log rendered to WAV, and each kind of bad input.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sid/signal.h"

namespace {

namespace fs = std::filesystem;

// The exit code of a command run by std::system, which gives a wait status
// on POSIX and the code itself on Windows; -1 if the command did not exit.
int exit_code(int status) {
#ifdef _WIN32
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// The command line that runs sid-render with `args`, its errors going to `err`.
std::string render_command(const std::string& args, const fs::path& err) {
  return fs::path(SID_RENDER_TOOL).make_preferred().string() + " " + args + " 2> " + err.string();
}

struct RenderTool : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // In the test's own build folder, which no other build shares.
    dir = fs::current_path() /
          (std::string("sid_render_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  // Runs sid-render on `log` with `options`; returns the exit status, stderr in `err`.
  int run(const std::string& log, const std::string& options, std::string& err) {
    std::ofstream(dir / "in.log") << log;
    const std::string cmd = render_command(
        (dir / "in.log").string() + " -o " + (dir / "out.wav").string() + " " + options, dir / "err.txt");
    const int status = std::system(cmd.c_str());
    err = read(dir / "err.txt");
    return exit_code(status);
  }
};

uint32_t le(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
  return v;
}

TEST_F(RenderTool, RendersTheLogExactlyAsTheChipPlaysIt) {
  const std::string log =
      "# a short note\n"
      "ticks_per_frame 2\n"
      "0 24 15 0 $49 1 0x1D ; voice 1 at 0x1D49\n"
      "0 5 0 6 0xF0 4 17\n"
      "\n"
      "20 4 16\n";
  std::string err;
  ASSERT_EQ(run(log, "--model 8580 --sampling interpolate --rate 22050", err), 0) << err;
  const std::string wav = read(dir / "out.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(wav, 20, 2), 1u);  // PCM
  EXPECT_EQ(le(wav, 22, 2), 1u);  // mono
  EXPECT_EQ(le(wav, 24, 4), 22050u);
  EXPECT_EQ(le(wav, 34, 2), 16u);  // bits
  const uint32_t data = le(wav, 40, 4);
  ASSERT_EQ(wav.size(), 44u + data);

  // Tick k at cycle k x 9828; the default length is the last tick plus 1 s.
  Sid chip = sid_new(SidModel::Mos8580);
  sid_set_sampling(chip, SidSampling::Interpolate, kPalClock, 22050);
  for (auto [r, v] : {std::pair{24, 15}, {0, 0x49}, {1, 0x1D}, {5, 0}, {6, 0xF0}, {4, 17}})
    sid_write(chip, uint8_t(r), uint8_t(v));
  auto expected = render(chip, 20 * 9828);
  sid_write(chip, 4, 16);
  const auto rest = render(chip, 985248);
  expected.insert(expected.end(), rest.begin(), rest.end());
  ASSERT_EQ(data, expected.size() * 2);
  for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(int16_t(le(wav, 44 + 2 * i, 2)), expected[i]) << i;
}

TEST_F(RenderTool, ExternalFilterOptionSwitchesTheBoardStage) {
  // Off, as the program plays: the 6581's idle output at volume 15 sits
  // near 0 from the first sample, exactly as the chip gives it.
  struct Case {
    const char* option;
    bool on;
  };
  for (const Case c :
       {Case{"", true}, Case{"--external-filter on", true}, Case{"--external-filter off", false}}) {
    std::string err;
    ASSERT_EQ(run("0 24 15\n", std::string("--length 0.1 --sampling fast ") + c.option, err), 0) << err;
    Sid chip = sid_new(SidModel::Mos6581);
    sid_set_sampling(chip, SidSampling::Fast, kPalClock, 44100);
    sid_enable_external_filter(chip, c.on);
    sid_write(chip, 24, 15);
    const auto expected = render(chip, uint32_t(0.1 * kPalClock));
    const std::string wav = read(dir / "out.wav");
    ASSERT_EQ(wav.size(), 44u + 2 * expected.size()) << c.option;
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(int16_t(le(wav, 44 + 2 * i, 2)), expected[i]) << c.option << " sample " << i;
  }
  std::string err;
  EXPECT_NE(run("0 24 15\n", "--external-filter maybe", err), 0);
  EXPECT_NE(err.find("--external-filter"), std::string::npos) << err;
}

TEST_F(RenderTool, LengthOptionSetsTheDuration) {
  std::string err;
  ASSERT_EQ(run("0 24 15\n", "--length 0.5 --rate 8000 --sampling fast --no-filter", err), 0) << err;
  EXPECT_EQ(le(read(dir / "out.wav"), 40, 4), 4000u * 2);
}

TEST_F(RenderTool, RefusesBadInputNamingTheLine) {
  struct Case {
    const char* log;
    const char* where;
  };
  for (const Case c : {
           Case{"0 24 15\n0 1\n", ":2:"},                // no value for the register
           Case{"0 24 15\n\n0 25 1\n", ":3:"},           // register above 24
           Case{"0 1 256\n", ":1:"},                     // value above 255
           Case{"# start\n5 1 1\n3 1 1\n", ":3:"},       // ticks going back
           Case{"zero 1 1\n", ":1:"},                    // not a number
           Case{"0 1 0x\n", ":1:"},                      // hex without digits
           Case{"0 -1 3\n", ":1:"},                      // negative
           Case{"ticks_per_frame 33\n", ":1:"},          // directive out of range
           Case{"0 24 15\nticks_per_frame 2\n", ":2:"},  // directive after a tick
       }) {
    std::string err;
    EXPECT_EQ(run(c.log, "", err), 1) << c.log;
    EXPECT_NE(err.find(c.where), std::string::npos) << c.log << " gave: " << err;
  }
}

TEST_F(RenderTool, RefusesAMissingLog) {
  const std::string cmd =
      render_command((dir / "none.log").string() + " -o " + (dir / "out.wav").string(), dir / "err.txt");
  EXPECT_EQ(exit_code(std::system(cmd.c_str())), 1);
}

}  // namespace
