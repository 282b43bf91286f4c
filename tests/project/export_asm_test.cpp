// The whole export through export_asm: the file, the console lines, the
// player afterwards, and every refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/sid_player.h"
#include "export_test_support.h"
#include "project/export_encoding.h"
#include "project/project_name.h"

namespace {

using export_test::ExportRun;
using export_test::make_player;
using export_test::read_file;
using export_test::run_export;
using export_test::WorkingFolder;

namespace fs = std::filesystem;

// One row per tick, 64 ticks, four chunks of 16; voice 1 holds C-4 in every
// step, voices 2 and 3 are silent.
void setup_small_song(SidPlayer& p) {
  // Rows times ticks per row give the pattern length: 64 x 1 = 64 ticks, and a Q of 16 cuts that
  // into the four chunks.
  p.set_ticks_per_row(1.0);
  p.export_quantsize = 16;
  p.track.sequences[0][0].assign(64, 48);
}

// Voice 1's first record takes 6 bytes: flags 27, two envelope bytes, two frequency bytes and the
// control byte. With 15 zero records, chunk 0 fills bytes 0 to 20. Chunk 1 needs 16 zeros, but
// only 15 stand in a row, so it is appended at 21. Chunks 2 and 3 then match from byte 6, across
// the border between the first two. That is 37 data bytes plus four 2-byte offsets, 45 in total;
// the silent voices take 16 + 8 = 24 each, and 45 + 24 + 24 = 93.
const char* const SMALL_SONG_FILE =
    "ctk_ptc: .byte 1\n"
    "ctk_qsize: .byte 16\n"
    "ctk_ticks: .word 4\n"
    "ch_idx_ptr1:\n"
    "\n"
    ".word    ch1_idx_1\n"
    "\n"
    "ch_idx_ptr2:\n"
    "\n"
    ".word    ch2_idx_1\n"
    "\n"
    "ch_idx_ptr3:\n"
    "\n"
    ".word    ch3_idx_1\n"
    "\n"
    "ch1:\n"
    "\n"
    ".byte    27, 0, 240, 103, 17, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
    ".byte    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
    ".byte    0, 0, 0, 0, 0\n"
    "\n"
    "ch1_idx_1:\n"
    "\n"
    ".word    0, 21, 6, 6\n"
    "// --- size: 45 bytes\n"
    "\n"
    "ch2:\n"
    "\n"
    ".byte    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
    "\n"
    "\n"
    "ch2_idx_1:\n"
    "\n"
    ".word    0, 0, 0, 0\n"
    "// --- size: 24 bytes\n"
    "\n"
    "ch3:\n"
    "\n"
    ".byte    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n"
    "\n"
    "\n"
    "ch3_idx_1:\n"
    "\n"
    ".word    0, 0, 0, 0\n"
    "// --- size: 24 bytes\n"
    "\n"
    "\n"
    "// --- total: 93 bytes\n"
    "\n";

// Every file in "./ctk", by name.
std::vector<std::string> ctk_files() {
  std::vector<std::string> names;
  // Iterating a missing folder, or a plain file called ctk, would throw. Both give an empty list
  // here, which the failure tests below rely on.
  if (!fs::is_directory("ctk")) return names;
  for (const auto& e : fs::directory_iterator("ctk")) names.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so the names are sorted to make comparisons
  // stable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ExportAsm, SmallSongFileAndConsoleLine) {
  // Comes before anything that touches ctk: the export and the reads use relative paths, so the
  // working folder has to be in place first.
  WorkingFolder folder;
  auto player = make_player();
  setup_small_song(*player);
  const ExportRun run = run_export(*player);
  EXPECT_FALSE(run.error.has_value());
  EXPECT_EQ(run.out, "// --- export total: 93 bytes\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file("ctk/default.asm"), SMALL_SONG_FILE);
  // Listing the folder also catches a second or temporary file that the export might leave beside
  // the result.
  EXPECT_EQ(ctk_files(), std::vector<std::string>{"default.asm"});
}

TEST(ExportAsm, TheLongestNameExports) {
  WorkingFolder folder;
  auto player = make_player();
  setup_small_song(*player);
  // The export appends .asm to the name, so the limit has to leave room for the extension in the
  // file name.
  player->name = std::string(MAX_PROJECT_NAME_BYTES, 'n');
  const ExportRun run = run_export(*player);
  // The streamed message is evaluated only if the expectation fails, which is when error holds a
  // value, so a successful run does not dereference an empty optional.
  EXPECT_FALSE(run.error.has_value()) << *run.error;
  EXPECT_EQ(read_file("ctk/" + player->name + ".asm"), SMALL_SONG_FILE);
}

TEST(ExportAsm, ReplacesAnExistingFileUnderTheProjectName) {
  WorkingFolder folder;
  auto player = make_player();
  setup_small_song(*player);
  player->name = "tune";
  // The output stream below does not create folders, so ctk must exist before the old file can be
  // placed in it.
  fs::create_directory("ctk");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // old file before the export replaces it.
  std::ofstream("ctk/tune.asm", std::ios::binary) << "an older and much longer export than the one that replaces it\n";
  ASSERT_FALSE(run_export(*player).error.has_value());
  EXPECT_EQ(read_file("ctk/tune.asm"), SMALL_SONG_FILE);
}

TEST(ExportAsm, LeavesThePlayerStoppedWithTheEncodingsInstruments) {
  WorkingFolder folder;
  auto player = make_player();
  setup_small_song(*player);
  player->track.patches[0][0][40] = 3;  // voice 1 changes to instrument 3 on row 40
  // The playing flag, tick and row position get distinctive values, so that a stop shows up, and
  // so does a position that was reset or advanced by the encoding.
  player->playing = true;
  player->tick = 1234;
  player->row_pos = 5 << 16;
  std::vector<SidRegisterWrite> playback_log;
  std::vector<SidRegisterWrite> preview_log;
  // Separate logs tell the playback chip's writes from those of the preview chip.
  player->sid.write_log = &playback_log;
  player->preview_sid.write_log = &preview_log;

  ASSERT_FALSE(run_export(*player).error.has_value());
  EXPECT_FALSE(player->playing);
  // Register 24 holds the SID's volume, so this one write silences playback. The register values
  // worked out for the file must not appear in either log.
  EXPECT_EQ(playback_log, (std::vector<SidRegisterWrite>{{24, 0}}));
  EXPECT_TRUE(preview_log.empty());
  EXPECT_EQ(player->tick, 1234u);
  EXPECT_EQ(player->row_pos, 5u << 16);
  // The encoding runs the player's own instruments and instrument selection, so the state of the
  // last encoded tick stays behind: instrument 3, chosen on row 40, is still selected after row
  // 63.
  EXPECT_EQ(player->current_patch[0], 3);
  // Instrument 0 was reset at the change; instrument 3 still plays C-4.
  EXPECT_FALSE(player->instruments[0][0].playing);
  EXPECT_TRUE(player->instruments[0][3].playing);
  EXPECT_EQ(player->instruments[0][3].current_note, 48);
}

TEST(ExportAsm, DefaultTempoAndTickScale) {
  struct Case {
    uint8_t tick_scale;
    const char* header;
  };
  // The tick scale divides just the chunk count in the header: 448 / 2 = 224. Q stays 10, and the
  // offset tables and the total are expected to be the same in both cases.
  for (const Case c : {Case{1, "ctk_ptc: .byte 1\nctk_qsize: .byte 10\nctk_ticks: .word 448\n"},
                       Case{2, "ctk_ptc: .byte 1\nctk_qsize: .byte 10\nctk_ticks: .word 224\n"}}) {
    SCOPED_TRACE(int{c.tick_scale});
    WorkingFolder folder;
    auto player = make_player();
    player->tick_scale = c.tick_scale;
    const ExportRun run = run_export(*player);
    ASSERT_FALSE(run.error.has_value());
    const std::string text = read_file("ctk/default.asm");
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind(c.header, 0), 0u);
    // Each silent voice: one chunk of ten zero records and 448 offsets of 0
    // in 74 lines of six and one of four.
    std::string table = "ch1_idx_1:\n\n";
    for (int line = 0; line < 74; ++line) table += ".word    0, 0, 0, 0, 0, 0\n";
    // Ten data bytes plus 448 two-byte offsets make 906 bytes; three such voices give the total of
    // 2718.
    table += ".word    0, 0, 0, 0\n// --- size: 906 bytes\n";
    EXPECT_NE(text.find(table), std::string::npos);
    EXPECT_EQ(run.out, "// --- export total: 2718 bytes\n");
  }
}

TEST(ExportAsm, SongModeRanges) {
  struct Case {
    // The end is inclusive: 3 to 5 selects three positions. An end just one below the start, as in
    // 5 to 4, selects none and still exports, with empty pointer lists; 5 to 3 is refused, as
    // RefusalsChangeNothing checks.
    uint32_t start, end;
    const char* header;
    const char* list;
  };
  const Case cases[] = {
      // The note starts in the first pattern and sounds on in the other two.
      {3, 5, "ctk_ptc: .byte 3\n", "ch_idx_ptr1:\n\n.word    ch1_idx_1, ch1_idx_2, ch1_idx_2\n\n"},
      {5, 4, "ctk_ptc: .byte 0\n", "ch_idx_ptr1:\n\n\n\nch_idx_ptr2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    WorkingFolder folder;
    auto player = make_player();
    setup_small_song(*player);
    player->song_mode = true;
    player->start_pattern = c.start;
    player->end_pattern = c.end;
    const ExportRun run = run_export(*player);
    ASSERT_FALSE(run.error.has_value());
    const std::string text = read_file("ctk/default.asm");
    EXPECT_EQ(text.rfind(c.header, 0), 0u);
    EXPECT_NE(text.find(c.list), std::string::npos);
  }
}

TEST(ExportAsm, PatternsWithEqualTablesShareTheFirstOnesTablePerVoice) {
  // Ten song positions; voice 2 alternates between two short notes that end
  // within the pattern, voice 3 plays the first of them everywhere. The notes
  // start on row 8, so the first chunk stored is silence.
  WorkingFolder folder;
  auto player = make_player();
  player->song_mode = true;
  player->end_pattern = 9;
  Track& t = player->track;
  t.sequences[1][1].assign(64, -1);
  // Step 9 is a rest again, so nothing sounds across a pattern border. A note held over it would
  // give the next pattern a different first record, and with that a table of its own.
  t.sequences[1][1][8] = 48;
  t.sequences[1][2].assign(64, -1);
  t.sequences[1][2][8] = 55;
  t.sequences[2][1] = t.sequences[1][1];
  for (int p = 0; p < 10; ++p) {
    // Even positions play sequence 1 and odd ones sequence 2, so positions 0, 2, 4 and so on
    // should point at table 1 and the others at table 2.
    t.patterns[p][1] = static_cast<int16_t>(1 + p % 2);
    t.patterns[p][2] = 1;
  }
  ASSERT_FALSE(run_export(*player).error.has_value());
  const std::string text = read_file("ctk/default.asm");
  // Pointer lines hold eight labels, so ten positions wrap into a line of eight and a line of two.
  EXPECT_NE(text.find("ch_idx_ptr2:\n\n.word    ch2_idx_1, ch2_idx_2, ch2_idx_1, ch2_idx_2, ch2_idx_1, "
                      "ch2_idx_2, ch2_idx_1, ch2_idx_2\n.word    ch2_idx_1, ch2_idx_2\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nch2_idx_2:\n"), std::string::npos);
  // A third table would mean that a repeated pattern was stored again instead of pointing at its
  // first occurrence.
  EXPECT_EQ(text.find("\nch2_idx_3:\n"), std::string::npos);
  EXPECT_NE(text.find("ch_idx_ptr3:\n\n.word    ch3_idx_1, ch3_idx_1, ch3_idx_1, ch3_idx_1, ch3_idx_1, "
                      "ch3_idx_1, ch3_idx_1, ch3_idx_1\n.word    ch3_idx_1, ch3_idx_1\n\n"),
            std::string::npos);
  EXPECT_EQ(text.find("\nch3_idx_2:\n"), std::string::npos);
}

TEST(ExportAsm, QuantisationThatDoesNotDivideThePatternIsReported) {
  WorkingFolder folder;
  auto player = make_player();
  player->export_quantsize = 9;  // 4480 ticks: 497 chunks and 7 ticks over
  const ExportRun run = run_export(*player);
  ASSERT_FALSE(run.error.has_value());
  // The remainder is no refusal: the note goes to the normal output ahead of the total, and the
  // file is written. The total is three voices of 1003 bytes.
  EXPECT_EQ(
      run.out,
      "// --- export note: Q 9 does not divide the 4480 ticks of a pattern: each pattern's last 7 ticks "
      "are stored at the start of the next pattern's first chunk, and dropped after the last pattern\n"
      "// --- export total: 3009 bytes\n");
  // 497 table entries of two bytes and one chunk of nine zero records.
  EXPECT_NE(read_file("ctk/default.asm").find("// --- size: 1003 bytes\n"), std::string::npos);
}

// Refusals: each leaves the player as it was and writes no file; an older
// export of the same name stays.
TEST(ExportAsm, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(SidPlayer&)> setup;
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {"Q 0", [](SidPlayer& p) { p.export_quantsize = 0; }, "Q (ticks per chunk) is 0"},
      {"tick scale 0", [](SidPlayer& p) { p.tick_scale = 0; }, "tick scale is 0"},
      {"end below start",
       [](SidPlayer& p) {
         p.song_mode = true;
         p.start_pattern = 5;
         p.end_pattern = 3;
       },
       "end position 3 lies before its start position 5"},
      {"65 positions",
       [](SidPlayer& p) {
         p.song_mode = true;
         // Positions 0 to 64 are 65, one more than the limit.
         p.end_pattern = 64;
       },
       "65 song positions selected; at most 64"},
      {"every position",
       [](SidPlayer& p) {
         p.song_mode = true;
         // Positions 0 to 4294967295 are 2^32 in number. A 32-bit count would wrap to 0 and pass
         // for an empty range, so the count has to be made in a wider type.
         p.end_pattern = std::numeric_limits<uint32_t>::max();
       },
       "4294967296 song positions selected"},
      {"801 ticks per row", [](SidPlayer& p) { p.set_ticks_per_row(801.0); },
       "rows of 801 ticks make a pattern longer than 51200 ticks"},
      {"name with a slash", [](SidPlayer& p) { p.name = "a/b"; }, "invalid project name"},
      {"name ..", [](SidPlayer& p) { p.name = ".."; }, "invalid project name"},
      {"position beyond the song", [](SidPlayer& p) { p.current_pattern = 64; },
       "song position 64 does not exist"},
      {"shortened song",
       [](SidPlayer& p) {
         p.song_mode = true;
         p.end_pattern = 5;
         // Just the instrument side of the song is shortened. Positions 0 to 3 remain, so 4 is the
         // first one in the range 0 to 5 to be reported.
         p.track.patch_patterns.resize(4);
       },
       "song position 4 does not exist"},
      {"negative note sequence", [](SidPlayer& p) { p.track.patterns[0][1] = -1; },
       "voice 2: note sequence -1 does not exist"},
      {"note sequence beyond the list", [](SidPlayer& p) { p.track.patterns[0][0] = 32; },
       "voice 1: note sequence 32 does not exist"},
      {"instrument sequence beyond the list", [](SidPlayer& p) { p.track.patch_patterns[0][2] = 40; },
       "voice 3: instrument sequence 40 does not exist"},
      {"short sequence", [](SidPlayer& p) { p.track.sequences[0][0].resize(63); },
       "note sequence 0 has fewer than 64 steps"},
      {"instrument 16", [](SidPlayer& p) { p.track.patches[1][0][7] = 16; },
       "voice 2: instrument 16 at step 7 is not 0..15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    fs::create_directory("ctk");
    std::ofstream("ctk/default.asm", std::ios::binary) << "older export\n";
    auto player = make_player();
    // Filled before the case's setup runs, because the short sequence case cuts this same sequence
    // down to 63 steps.
    player->track.sequences[0][0].assign(64, 48);
    c.setup(*player);
    player->playing = true;
    // Marks the instrument as sounding, so that a reset made before the refusal would show in the
    // comparison with the copy taken below.
    player->instruments[0][0].playing = true;
    player->instruments[0][0].adsr_state = 2;
    const std::vector<InstrumentBank> instruments = player->instruments;
    const auto current_patch = player->current_patch;

    const ExportRun run = run_export(*player);
    ASSERT_TRUE(run.error.has_value());
    EXPECT_NE(run.error->find(c.expected), std::string::npos) << *run.error;
    EXPECT_EQ(run.error->rfind("export refused: ", 0), 0u) << *run.error;
    EXPECT_EQ(run.err, *run.error + "\n");
    EXPECT_EQ(run.out, "");
    // Still playing: the checks have to come before playback is stopped, unlike the limits met
    // during encoding.
    EXPECT_TRUE(player->playing);
    EXPECT_TRUE(player->instruments == instruments);
    EXPECT_EQ(player->current_patch, current_patch);
    EXPECT_EQ(read_file("ctk/default.asm"), "older export\n");
    EXPECT_EQ(ctk_files(), std::vector<std::string>{"default.asm"});
  }
}

// Limits met while encoding: playback has stopped, but no file is written.
TEST(ExportAsm, EncodingBeyondTheBuffersWritesNothing) {
  struct Case {
    const char* what;
    std::function<void(SidPlayer&)> setup;
    const char* expected;
  };
  const Case cases[] = {
      {"one chunk collects every record",
       [](SidPlayer& p) {
         // Q above a pattern's 33280 ticks: no chunk ever ends, two patterns
         // of one-byte records overflow it.
         p.set_ticks_per_row(520.0);
         // Two patterns of 64 x 520 = 33280 ticks give 66560 records of at least one byte each,
         // which passes 65536; a single pattern of one-byte records would not. Rows of 520 ticks
         // stay below the limit of 800, so the export is not refused beforehand.
         p.export_quantsize = 65535;
         p.song_mode = true;
         p.end_pattern = 1;
       },
       "export failed: a chunk of voice 1 grows beyond 65536 bytes"},
      {"too much distinct data",
       [](SidPlayer& p) {
         // A pulse-width sweep and a vibrato change the registers on every
         // tick, and they never line up with the pattern again.
         p.instruments[0][0] = export_test::pulse_sweep(0.37, 5.3);
         // Eight patterns of 4480 ticks make 35840 records. Zero records alone would fit, so the
         // limit is reached only because most chunks differ and carry register bytes.
         p.song_mode = true;
         p.end_pattern = 7;
         p.export_quantsize = 16;
       },
       "export failed: voice 1 needs more than 65536 bytes of chunk data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    auto player = make_player();
    player->track.sequences[0][0].assign(64, 48);
    c.setup(*player);
    player->playing = true;
    const ExportRun run = run_export(*player);
    ASSERT_TRUE(run.error.has_value());
    EXPECT_EQ(run.error->rfind(c.expected, 0), 0u) << *run.error;
    EXPECT_EQ(run.err, *run.error + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(player->playing);
    // Also holds if ctk was never created, so this checks for files and not for the folder.
    EXPECT_TRUE(ctk_files().empty());
  }
}

TEST(ExportAsm, FileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    // A plain file called ctk lists as empty. In the other case the blocking folder itself is the
    // one entry, so a leftover temporary file would show as a second.
    std::vector<std::string> files_after;
  };
  const Case cases[] = {
      {"ctk is a file", [] { std::ofstream("ctk") << "x"; }, {}},
      {"the export's name is a folder", [] { fs::create_directories("ctk/default.asm"); }, {"default.asm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    c.setup();
    auto player = make_player();
    const ExportRun run = run_export(*player);
    ASSERT_TRUE(run.error.has_value());
    // Only the start is compared, since the reason after the colon may differ between systems.
    EXPECT_EQ(run.error->rfind("export failed: cannot write \"./ctk/default.asm\": ", 0), 0u) << *run.error;
    EXPECT_EQ(run.err, *run.error + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ctk_files(), c.files_after);
  }
}

}  // namespace
