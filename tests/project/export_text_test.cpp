/*
 * Checks the assembler text that export_text makes from an ExportEncoding. Each test of that text
 * builds an encoding by hand with make_encoding, sets the few lengths, bytes or offsets it is
 * about, runs compute_pattern_map and then export_text, and compares whole passages of the result.
 * The map has to be computed after the offsets are set, because it decides which index tables are
 * the same and are written once. Sizes are checked twice, in the comment lines of the text and in
 * the returned total.
 */
#include "project/export_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "project/export_encoding.h"

namespace {

// An encoding as the text writer receives it, all data and offsets zero.
ExportEncoding make_encoding(uint32_t qsize, uint64_t ticks, uint32_t patterns) {
  ExportEncoding enc;
  enc.qsize = qsize;
  enc.ticks_per_pattern = ticks;
  // Integer division drops ticks that don't fill a chunk: 4480 ticks at Q 9 give 497 chunks, with
  // 7 ticks left over.
  enc.chunks_per_pattern = ticks / qsize;
  enc.pattern_count = patterns;
  for (auto& data : enc.voice_data) data.assign(EXPORT_BUFFER_SIZE, 0);
  // One offset for each pattern, voice and chunk, so the size must match the three counts set
  // above. With no patterns the list is empty.
  enc.chunk_offsets.assign(uint64_t{patterns} * EXPORT_VOICES * enc.chunks_per_pattern, 0);
  return enc;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the block that starts with the line `label` and ends before
// the next empty line pair or size line.
std::vector<std::string> table_lines(const std::string& text, const std::string& label) {
  const std::vector<std::string> lines = lines_of(text);
  std::vector<std::string> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The whole line has to match, so "ch1:" finds the data block and not "ch1_idx_1:".
    if (lines[i] != label) continue;
    // Starts two lines down to step over the empty line after the label. It stops at the first
    // line that is empty or doesn't begin with a dot, so a size comment ends the block too.
    for (size_t j = i + 2; j < lines.size() && !lines[j].empty() && lines[j][0] == '.'; ++j) {
      out.push_back(lines[j]);
    }
  }
  return out;
}

TEST(ExportText, NoPatternsGiveEmptyListsAndBlocks) {
  ExportEncoding enc = make_encoding(10, 4480, 0);
  compute_pattern_map(enc);
  const ExportText out = export_text(enc, 1);
  EXPECT_EQ(out.total, 0u);
  // With no patterns there are no index tables, yet all labels and size lines are still written.
  // The tick count doesn't depend on patterns: 4480 / 10 / 1 = 448.
  EXPECT_EQ(out.text,
            "ctk_ptc: .byte 0\n"
            "ctk_qsize: .byte 10\n"
            "ctk_ticks: .word 448\n"
            "ch_idx_ptr1:\n\n\n\n"
            "ch_idx_ptr2:\n\n\n\n"
            "ch_idx_ptr3:\n\n\n\n"
            "ch1:\n\n\n// --- size: 0 bytes\n\n"
            "ch2:\n\n\n// --- size: 0 bytes\n\n"
            "ch3:\n\n\n// --- size: 0 bytes\n\n"
            "\n// --- total: 0 bytes\n\n");
}

TEST(ExportText, RepeatingTablesAreListedInSongOrderAndWrittenOnce) {
  // Ten patterns of 4 chunks; voice 2's tables alternate between two kinds,
  // voices 1 and 3 are the same everywhere. Tick scale 2 halves the chunks
  // the player plays, not the tables.
  ExportEncoding enc = make_encoding(16, 64, 10);
  // Voice 2 needs 20 bytes because its second kind of table points at offset 4, and a chunk of 16
  // bytes from there ends at 20.
  enc.voice_data_len = {16, 20, 16};
  for (uint32_t k = 0; k < 10; ++k) {
    for (uint64_t c = 0; c < 4; ++c) enc.chunk_offset(k, 1, c) = k % 2 == 0 ? 0 : 4;
  }
  compute_pattern_map(enc);
  EXPECT_EQ(enc.pattern_map[0], std::vector<uint32_t>(10, 0));
  // The map counts tables from 0 in order of first use, while the labels in the text count from 1:
  // entry 1 becomes ch2_idx_2.
  EXPECT_EQ(enc.pattern_map[1], (std::vector<uint32_t>{0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));

  const ExportText out = export_text(enc, 2);
  const std::string& t = out.text;
  // rfind with start position 0 can match at the very beginning only, so this means "starts with".
  // The 4 chunks divided by tick scale 2 give the 2 in ctk_ticks.
  EXPECT_EQ(t.rfind("ctk_ptc: .byte 10\nctk_qsize: .byte 16\nctk_ticks: .word 2\n", 0), 0u);
  EXPECT_NE(t.find("ch_idx_ptr2:\n\n"
                   ".word    ch2_idx_1, ch2_idx_2, ch2_idx_1, ch2_idx_2, ch2_idx_1, ch2_idx_2, ch2_idx_1, "
                   "ch2_idx_2\n"
                   ".word    ch2_idx_1, ch2_idx_2\n\n"
                   "ch_idx_ptr3:\n"),
            std::string::npos);
  EXPECT_NE(t.find("ch_idx_ptr1:\n\n.word    ch1_idx_1, ch1_idx_1, ch1_idx_1, ch1_idx_1, ch1_idx_1, "
                   "ch1_idx_1, ch1_idx_1, ch1_idx_1\n.word    ch1_idx_1, ch1_idx_1\n\n"),
            std::string::npos);
  EXPECT_NE(t.find("\n\nch2_idx_1:\n\n.word    0, 0, 0, 0\n\nch2_idx_2:\n\n.word    4, 4, 4, 4\n"
                   "// --- size: 36 bytes\n\n"),
            std::string::npos);
  for (const char* absent : {"ch2_idx_3:", "ch1_idx_2:", "ch3_idx_2:"}) {
    EXPECT_EQ(t.find(absent), std::string::npos) << absent;
  }
  // Two bytes per table entry plus the voice data: 8 + 16 = 24 for voices 1 and 3, and two tables
  // of 8 plus 20 = 36 for voice 2, 84 together.
  EXPECT_EQ(out.total, (2u * 4 + 16) + 36 + (2u * 4 + 16));
  EXPECT_NE(t.find("\n\n// --- total: 84 bytes\n\n"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 2), "\n\n");
}

TEST(ExportText, EveryFullBlockOf256BytesIsFollowedByAnEmptyLine) {
  ExportEncoding enc = make_encoding(16, 64, 1);
  enc.voice_data_len[0] = 256;
  for (int i = 0; i < 256; ++i) enc.voice_data[0][i] = static_cast<uint8_t>(i);
  compute_pattern_map(enc);
  const std::string t = export_text(enc, 1).text;
  // 256 bytes at 16 per line make 16 lines; the empty line after the full block ends the count.
  EXPECT_EQ(table_lines(t, "ch1:").size(), 16u);
  EXPECT_NE(t.find("ch1:\n\n.byte    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15\n"),
            std::string::npos);
  // One empty line from the 256-byte rule, two from the table label.
  EXPECT_NE(t.find(".byte    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255\n"
                   "\n\n\nch1_idx_1:\n\n.word    0, 0, 0, 0\n// --- size: 264 bytes\n"),
            std::string::npos);
}

TEST(ExportText, IndexTablesHoldSixOffsetsPerLine) {
  // The default tempo: 70 ticks per row, Q 10.
  ExportEncoding enc = make_encoding(10, 4480, 1);
  // Rising offsets make each entry show its own index, so the lines checked below prove both the
  // order and the places where lines break.
  for (uint64_t c = 0; c < 448; ++c) enc.chunk_offset(0, 0, c) = static_cast<uint32_t>(c);
  compute_pattern_map(enc);
  const std::string t = export_text(enc, 1).text;
  EXPECT_EQ(t.rfind("ctk_ptc: .byte 1\nctk_qsize: .byte 10\nctk_ticks: .word 448\n", 0), 0u);
  const std::vector<std::string> table = table_lines(t, "ch1_idx_1:");
  ASSERT_EQ(table.size(), 75u);
  EXPECT_EQ(table[0], ".word    0, 1, 2, 3, 4, 5");
  EXPECT_EQ(table[73], ".word    438, 439, 440, 441, 442, 443");
  EXPECT_EQ(table[74], ".word    444, 445, 446, 447");
  EXPECT_NE(t.find(".word    444, 445, 446, 447\n// --- size: 896 bytes\n"), std::string::npos);
}

TEST(ExportText, SizeCountsTheTableEntriesActuallyWritten) {
  // Q 9 leaves 4480 mod 9 = 7 ticks over: 497 entries of two bytes, 994
  // bytes, not 4480 * 2 / 9 = 995.
  ExportEncoding enc = make_encoding(9, 4480, 1);
  enc.voice_data_len = {9, 9, 9};
  compute_pattern_map(enc);
  const ExportText out = export_text(enc, 1);
  // 994 table bytes plus 9 data bytes.
  EXPECT_NE(out.text.find("// --- size: 1003 bytes\n"), std::string::npos);
  EXPECT_EQ(out.total, 3u * 1003);
  // The notice appears when the pattern length isn't a multiple of Q. At Q 10 nothing is left
  // over, so there is none.
  ASSERT_TRUE(export_split_notice(enc).has_value());
  EXPECT_NE(export_split_notice(enc)->find("last 7 ticks"), std::string::npos);
  EXPECT_FALSE(export_split_notice(make_encoding(10, 4480, 1)).has_value());
}

TEST(ExportText, ConsoleLineAndPath) {
  EXPECT_EQ(export_total_line(93), "// --- export total: 93 bytes\n");
  EXPECT_EQ(export_path("default"), "./ctk/default.asm");
}

}  // namespace
