// Writes the seed inputs of project_files_fuzz into a folder: small texts as
// the save writes them, each behind the byte that picks its reader (0 bank
// list, 1 track, 2 settings, 3 one instrument, 4 one oscillator; 0x40 adds
// the preview, 0x80 song mode).
// Usage: project_files_fuzz_seeds FOLDER

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/instrument.h"
#include "engine/track.h"
#include "project/project_json.h"

namespace {

void seed(const std::string& folder, const std::string& name, int reader, const std::string& text) {
  std::ofstream(folder + "/" + name, std::ios::binary) << static_cast<char>(reader) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];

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
  const auto reset = [&]() -> std::string& { return text = {}; };
  write_json_instrument_bank(reset(), std::vector<InstrumentBank>(1));
  seed(folder, "bank", 0, text);
  seed(folder, "bank-empty", 0, "[]");

  Track track;
  track.patterns = {SongPosition{0, 1, 0}, SongPosition{1, 0, 1}};
  track.patch_patterns = {SongPosition{}, SongPosition{0, 1, 2}};
  track.sequences = {{{48, -1, 50, -1}, {60, 62}}, {{36}, {}}, {{-1, 72}}};
  track.patches = {{{0, -1, 1}}, {{2}}, {{3, 15}}};
  write_json_track(reset(), track);
  seed(folder, "track", 1 | 0x80, text);

  write_json_project_data(reset(), ProjectData{"default", 16, 171.85557298285715, 1, 10, 0, 1});
  seed(folder, "project", 2 | 0x40, text);
  seed(folder, "project-array", 2, R"([ "song" , 1 , 120.5 , 4 , 0 , 1 , 0 ] )");

  write_json_instrument(reset(), Instrument{});
  seed(folder, "instrument", 3, text);
  write_json_instrument(reset(), busy);
  seed(folder, "instrument-busy", 3 | 0x40, text);

  write_json_oscillator(reset(), Oscillator{});
  seed(folder, "oscillator", 4, text);
  seed(folder, "oscillator-array", 4 | 0x40, R"([{"Saw":null},1e2,-0.5,0.25,true,7,0.5,-1])");
  return 0;
}
