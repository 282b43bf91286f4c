// Writes the seed inputs of project_files_fuzz into a folder: small texts as
// the save writes them, and a few written by hand, each for one reader. Each
// seed is read back as the fuzz target reads it; a seed that reaches another
// reader, or that its reader refuses, fails the writer (exit status 1).
// Usage: project_files_fuzz_seeds FOLDER

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/instrument.h"
#include "engine/sid_player.h"
#include "engine/track.h"
#include "project/project_json.h"
#include "project_files_input.h"

namespace {

struct SeedWriter {
  std::string folder;
  LoadedProject defaults;
  bool all_accepted = true;

  // Writes the seed's file, then decodes and reads the same bytes to check them. A seed with a
  // problem is reported and remembered, and the seeds after it are still written.
  void seed(const std::string& name, FuzzReader reader, uint8_t flags, std::string_view text) {
    const std::string bytes = encode_fuzz_input(reader, flags, text);
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    // The decoded text is a view into bytes, which therefore has to live until the read below is
    // done.
    const std::optional<FuzzInput> input =
        decode_fuzz_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The order matters: the second test dereferences input, which the first has shown to hold a
    // value. The read works on a copy of defaults, so no seed builds on an earlier one.
    const char* problem = !input || input->reader != reader ? "reaches another reader"
                          : !read_fuzz_input(*input, defaults)  ? "is refused by its reader"
                                                                : nullptr;
    if (problem != nullptr) {
      std::fprintf(stderr, "seed %s for the %s reader %s\n", name.c_str(),
                   FUZZ_READER_NAMES[static_cast<size_t>(reader)].data(), problem);
      all_accepted = false;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const SidPlayer player(AudioDevice{}, AudioFormat{44100, 1, SampleFormat::F32}, 1, 0, true, 0.2);
  // The one-instrument and one-oscillator seeds are read over the first instrument of this
  // project; with no banks in it both would be refused.
  SeedWriter w{argv[1], project_of(player)};

  Instrument busy;
  busy.attack = 3;
  busy.hold = 40;
  busy.osc_map = {0, 1, 2, 3};
  busy.mode_a = {NoteMode::Zero, NoteMode::Replace, NoteMode::Add, NoteMode::Sub};
  busy.base_b = {12, -12, 7, 95};
  busy.vibrato = {0.5, 1.5, -0.25, 0.0};
  busy.wave_b = {4, 2, 8, 1};
  busy.pulsewidth_b = {0.5, 1.0, 0.25, 0.125};
  busy.oscillators[0].waveform = Waveform::Sinus;
  busy.oscillators[1].waveform = Waveform::Triangle;
  busy.oscillators[2].oneshot = true;
  busy.oscillators[3].frequency = 3.5;

  std::string text;
  // Empties the shared text and hands it to the next writer, so no seed starts with the text of
  // the one before.
  const auto reset = [&]() -> std::string& { return text = {}; };
  write_json_instrument_bank(reset(), std::vector<InstrumentBank>(1));
  w.seed("bank", FuzzReader::Bank, 0, text);
  w.seed("bank-empty", FuzzReader::Bank, 0, "[]");

  Track track;
  track.patterns = {SongPosition{0, 1, 0}, SongPosition{1, 0, 1}};
  track.patch_patterns = {SongPosition{}, SongPosition{0, 1, 2}};
  // The inner lists run from four entries down to none, with -1 among the values, so the text
  // holds uneven and empty arrays and negative numbers.
  track.sequences = {{{48, -1, 50, -1}, {60, 62}}, {{36}, {}}, {{-1, 72}}};
  track.patches = {{{0, -1, 1}}, {{2}}, {{3, 15}}};
  write_json_track(reset(), track);
  w.seed("track", FuzzReader::Track, FUZZ_SONG_MODE, text);
  write_json_track(reset(), Track::make_default());
  w.seed("track-default", FuzzReader::Track, 0, text);

  // These settings must also pass check_project_data, or the seed counts as refused. The
  // tempo-like fraction has 17 significant digits, which gives the reader a long number.
  write_json_project_data(reset(), ProjectData{"default", 16, 171.85557298285715, 1, 10, 0, 1});
  w.seed("project", FuzzReader::Project, FUZZ_PREVIEW, text);
  w.seed("project-array", FuzzReader::Project, 0, R"([ "song" , 1 , 120.5 , 4 , 0 , 1 , 0 ] )");

  write_json_instrument(reset(), Instrument{});
  w.seed("instrument", FuzzReader::OneInstrument, 0, text);
  write_json_instrument(reset(), busy);
  w.seed("instrument-busy", FuzzReader::OneInstrument, FUZZ_PREVIEW, text);

  write_json_oscillator(reset(), Oscillator{});
  w.seed("oscillator", FuzzReader::OneOscillator, 0, text);
  // The first byte is 4 | 0x40 | 0x80 = 0xC4; its low six bits are still 4, so both flags leave
  // the reader choice alone.
  w.seed("oscillator-array", FuzzReader::OneOscillator, FUZZ_PREVIEW | FUZZ_SONG_MODE,
         R"([{"Saw":null},1e2,-0.5,0.25,true,7,0.5,-1])");
  return w.all_accepted ? 0 : 1;
}
