// The exact text the project files are written in: number and string texts,
// and the default records byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/instrument.h"
#include "engine/oscillator.h"
#include "engine/sid_player.h"
#include "engine/track.h"
#include "project/json_writer.h"
#include "project/project_json.h"

namespace {

// The writers append to the string they are given, so each check starts from an empty one.
std::string f64_text(double v) {
  std::string out;
  json_write_f64(out, v);
  return out;
}

std::string string_text(std::string_view s) {
  std::string out;
  json_write_string(out, s);
  return out;
}

TEST(JsonText, FloatNumberTexts) {
  // Plain decimals are used from 0.00001 up to below 1e16, with ".0" added to whole numbers so
  // that they stay recognisable as floats. Outside that range the exponent form is used, which
  // needs no ".0": 1e15 is written out in full, 1e16 is not. JSON has no text for NaN and
  // infinities, so they become null.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {70.0, "70.0"},
      {171.85557298285715, "171.85557298285715"},
      {0.5, "0.5"},
      {-1.0, "-1.0"},
      {-0.0, "-0.0"},
      {0.0, "0.0"},
      {1e15, "1000000000000000.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {1234567890123456.8, "1234567890123456.8"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {123456789012345680.0, "1.2345678901234568e17"},
      {0.00001, "0.00001"},
      {0.000025, "0.000025"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      // Around the borders of the four layouts.
      {50.12454212, "50.12454212"},
      {300.5, "300.5"},
      {0.0001, "0.0001"},
      {12345.678e-9, "0.000012345678"},
      {1.25e-5, "0.0000125"},
      {1e100, "1e100"},
      {-2.5e-300, "-2.5e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(f64_text(c.value), c.text) << c.text;
}

TEST(JsonText, StringEscapes) {
  EXPECT_EQ(string_text("a\"b\\c\td"), R"("a\"b\\c\td")");
  EXPECT_EQ(string_text(std::string("\x01\x08\x0a\x0c\x0d\x1f", 6)), R"("\u0001\b\n\f\r\u001f")");
  // Needs the explicit length, since a literal alone would end at the zero byte.
  EXPECT_EQ(string_text(std::string("\0", 1)), R"("\u0000")");
  // Slash, DEL and UTF-8 bytes unchanged.
  EXPECT_EQ(string_text("/\x7f\xc3\xa9"), "\"/\x7f\xc3\xa9\"");
  EXPECT_EQ(string_text(""), "\"\"");
}

TEST(JsonText, DefaultRecords) {
  std::string osc;
  write_json_oscillator(osc, Oscillator{});
  EXPECT_EQ(osc, R"({"waveform":"Rect","frequency":50.12454212,"phase_offset":0.0,"ratio":0.5,)"
                 R"("oneshot":false,"ticks":0,"x":0.0,"y":-1.0})");
  EXPECT_EQ(osc.size(), 117u);

  std::string oscillators = "[";
  // The list is built from the oscillator text checked just above, so a difference in the
  // instrument below points at the instrument's own members or at the list around them.
  for (int i = 0; i < 16; ++i) oscillators += (i ? "," : "") + osc;
  oscillators += "]";
  std::string instrument;
  write_json_instrument(instrument, Instrument{});
  EXPECT_EQ(instrument,
            R"({"current_note":-1,"note_start_tick":0,"playing":false,"adsr_state":-1,"attack":0,)"
            R"("decay":0,"sustain":15,"hold":0,"release":0,"osc_map":[0,0,0,0],"osc_hold":[0,0,0,0],)"
            R"("base_a":[0,0,0,0],"mode_a":["NoteIn","NoteIn","NoteIn","NoteIn"],"base_b":[0,0,0,0],)"
            R"("mode_b":["NoteIn","NoteIn","NoteIn","NoteIn"],"vibrato":[0.0,0.0,0.0,0.0],)"
            R"("wave_a":[1,1,1,1],"wave_b":[1,1,1,1],"pulsewidth_a":[0.0,0.0,0.0,0.0],)"
            R"("pulsewidth_b":[0.0,0.0,0.0,0.0],"oscillators":)" +
                oscillators + R"(,"osc_reset":true})");
  EXPECT_EQ(instrument.size(), 2352u);

  std::string bank;
  write_json_instrument_bank(bank, std::vector<InstrumentBank>(16));
  // A bank is 16 * 2352 bytes plus 15 commas and 2 brackets, 37649. Sixteen banks with their own
  // commas and brackets make 16 * 37649 + 17 = 602401.
  EXPECT_EQ(bank.size(), 602401u);
  EXPECT_EQ(bank.substr(0, 3), "[[{");
  EXPECT_EQ(bank.substr(bank.size() - 3), "}]]");
  EXPECT_EQ(bank.substr(2, instrument.size()), instrument);

  std::string empty;
  write_json_instrument_bank(empty, {});
  EXPECT_EQ(empty, "[]");
}

TEST(JsonText, DefaultTrack) {
  std::string text;
  write_json_track(text, Track::make_default());
  // Each position list has 64 * 33 + 65 = 2177 bytes and each channel list 99361. Two of both are
  // 203076, and the member names with their punctuation add 55.
  EXPECT_EQ(text.size(), 203131u);
  const std::string zeros = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";
  std::string positions = "[";
  for (int i = 0; i < 64; ++i) positions += (i ? "," : "") + zeros;
  positions += "]";
  // An unused step is -1, whereas the positions above default to 0.
  std::string sequence = "[";
  for (int i = 0; i < 64; ++i) sequence += i ? ",-1" : "-1";
  sequence += "]";
  std::string channel = "[";
  for (int i = 0; i < 32; ++i) channel += (i ? "," : "") + sequence;
  channel += "]";
  std::string channels = "[";
  for (int i = 0; i < 16; ++i) channels += (i ? "," : "") + channel;
  channels += "]";
  EXPECT_EQ(text, R"({"patterns":)" + positions + R"(,"patch_patterns":)" + positions + R"(,"sequences":)" +
                      channels + R"(,"patches":)" + channels + "}");

  // Empty lists at every level.
  Track sparse;
  // A first channel without sequences and a second one with a single empty sequence, which must
  // stay distinguishable in the text.
  sparse.sequences = {{}, {{}}};
  std::string sparse_text;
  write_json_track(sparse_text, sparse);
  EXPECT_EQ(sparse_text, R"({"patterns":[],"patch_patterns":[],"sequences":[[],[[]]],"patches":[]})");
}

TEST(JsonText, DefaultProjectData) {
  // Values are given in the order of the members, the same order in which they are written.
  ProjectData d{"default", 16, 171.85557298285715, 1, 10, 0, 0};
  std::string text;
  write_json_project_data(text, d);
  EXPECT_EQ(text, R"({"name":"default","player_speed":16,"bpm":171.85557298285715,"tick_scale":1,)"
                  R"("export_quantsize":10,"start_pattern":0,"end_pattern":0})");
  // The read tests hold this same text and derive their columns from its length.
  EXPECT_EQ(text.size(), 132u);

  d.name = "a\"b\\c\td\x01\xc3\xa9";
  // Without this the second record would be appended to the first.
  text.clear();
  write_json_project_data(text, d);
  // Quote, backslash, tab and control byte are escaped, while the two UTF-8 bytes pass through
  // unchanged.
  const std::string start = "{\"name\":\"a\\\"b\\\\c\\td\\u0001\xc3\xa9\",\"player_speed\"";
  EXPECT_EQ(text.substr(0, start.size()), start);
}

TEST(JsonText, VariantNames) {
  // All names go into one string, which shows that a writer adds the quoted name and no separator;
  // commas are left to the code that writes lists and records.
  std::string text;
  for (NoteMode m : {NoteMode::Zero, NoteMode::NoteIn, NoteMode::Replace, NoteMode::Add, NoteMode::Sub}) {
    write_json_note_mode(text, m);
  }
  for (Waveform w : {Waveform::Triangle, Waveform::Saw, Waveform::Rect, Waveform::Noise, Waveform::InverseSaw,
                     Waveform::Sinus}) {
    write_json_waveform(text, w);
  }
  EXPECT_EQ(text, R"("Zero""NoteIn""Replace""Add""Sub""Triangle""Saw""Rect""Noise""InverseSaw""Sinus")");
}

}  // namespace
