#pragma once
// The second half of the assembler export: the encoded song as assembler
// source ("./ctk/<name>.asm") and the size report. The file holds a header for
// the player routine, per voice the index-table labels in song order, and per
// voice its data bytes and distinct index tables with a size comment.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "project/error_text.h"
#include "project/export_encoding.h"

struct ExportText {
  std::string text;  // the whole file
  uint64_t total;    // bytes of every voice's index tables and data
};

ExportText export_text(const ExportEncoding& enc, uint8_t tick_scale);

// "./ctk/" + name + ".asm".
std::string export_path(std::string_view name);

// Creates "./ctk" when missing, then writes `text` to `path` as a whole: into
// a temporary file beside it that replaces `path` only once complete. Gives
// the error, having left no file behind.
std::optional<ErrorText> write_export_file(const std::string& path, std::string_view text);

// The console line with the total.
std::string export_total_line(uint64_t total);

// When qsize does not divide a pattern's ticks, the console line that says
// where the remaining ticks go; nothing otherwise.
std::optional<std::string> export_split_notice(const ExportEncoding& enc);
