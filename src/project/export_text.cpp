#include "project/export_text.h"

#include <charconv>

#include "platform/files/files.h"
#include "project/message_quote.h"
#include "project/project_name.h"

namespace {

// Appends pieces to the file text; numbers in decimal.
struct TextOut {
  std::string& s;
  TextOut& operator<<(std::string_view piece) {
    s.append(piece);
    return *this;
  }
  TextOut& operator<<(uint64_t n) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    s.append(buf, r.ptr);
    return *this;
  }
};

void write_pattern_list(TextOut& out, const ExportEncoding& enc, int v) {
  const uint64_t label = static_cast<uint64_t>(v) + 1;
  out << "ch_idx_ptr" << label << ":\n\n";
  for (uint32_t K = 0; K < enc.pattern_count; ++K) {
    const uint64_t n = uint64_t{enc.pattern_map[v][K]} + 1;
    out << (K % 8 == 0 ? ".word    ch" : ", ch") << label << "_idx_" << n;
    if (K % 8 == 7) out << "\n";
  }
  out << "\n\n";
}

// Writes the voice's data and distinct tables; gives their size in bytes.
uint64_t write_voice_block(TextOut& out, const ExportEncoding& enc, int v) {
  const uint64_t label = static_cast<uint64_t>(v) + 1;
  out << "ch" << label << ":\n\n";
  const uint64_t len = enc.voice_data_len[v];
  for (uint64_t i = 0; i < len; ++i) {
    out << (i % 16 == 0 ? ".byte    " : ", ") << uint64_t{enc.voice_data[v][i]};
    if (i % 16 == 15) out << "\n";
    if (i % 256 == 255) out << "\n";
  }
  uint64_t distinct = 0;
  for (uint32_t l = 0; l < enc.pattern_count; ++l) {
    if (enc.pattern_map[v][l] != l) continue;
    out << "\n\nch" << label << "_idx_" << (uint64_t{l} + 1) << ":\n\n";
    ++distinct;
    for (uint64_t m = 0; m < enc.chunks_per_pattern; ++m) {
      out << (m % 6 == 0 ? ".word    " : ", ") << uint64_t{enc.chunk_offset(l, v, m)};
      if (m % 6 == 5) out << "\n";
    }
  }
  // Two bytes per index-table entry, plus the data.
  const uint64_t size = 2 * enc.chunks_per_pattern * distinct + len;
  out << "\n// --- size: " << size << " bytes\n\n";
  return size;
}

}  // namespace

ExportText export_text(const ExportEncoding& enc, uint8_t tick_scale) {
  ExportText result{{}, 0};
  TextOut out{result.text};
  const uint32_t ticks = static_cast<uint32_t>(enc.ticks_per_pattern);
  const uint32_t played_chunks = ticks / (uint32_t{tick_scale} * enc.qsize);
  out << "ctk_ptc: .byte " << uint64_t{enc.pattern_count} << "\n";
  out << "ctk_qsize: .byte " << uint64_t{enc.qsize} << "\n";
  out << "ctk_ticks: .word " << uint64_t{played_chunks} << "\n";
  for (int v = 0; v < EXPORT_VOICES; ++v) write_pattern_list(out, enc, v);
  for (int v = 0; v < EXPORT_VOICES; ++v) result.total += write_voice_block(out, enc, v);
  out << "\n// --- total: " << result.total << " bytes\n\n";
  return result;
}

std::string export_path(std::string_view name) {
  return ctk_path(std::string(name).append(EXPORT_EXTENSION));
}

std::optional<ErrorText> write_export_file(const std::string& path, std::string_view text) {
  // A missing folder shows up as the failure to create the file.
  make_folder(CTK_FOLDER);

  const auto fail = [&](std::error_code error) -> ErrorText {
    return "export failed: cannot write " + quote_path_for_message(path) + ": " + error.message();
  };
  // A short name of our own, so that a long project name cannot make it fail
  // where the real name would fit; created exclusively, so two exports never
  // share it.
  std::string temp;
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = ctk_path(".export" + unique_suffix() + ".tmp");
    error = write_file(temp, text, Creation::New);
    if (error != std::errc::file_exists) break;
  }
  // Every name was taken, by files that are not ours to remove.
  if (error == std::errc::file_exists) return fail(error);
  if (!error) error = replace_file(temp, path);
  if (error) {
    remove_file(temp);
    return fail(error);
  }
  return std::nullopt;
}

std::string export_total_line(uint64_t total) {
  return "// --- export total: " + std::to_string(total) + " bytes\n";
}

std::optional<std::string> export_split_notice(const ExportEncoding& enc) {
  const uint64_t rest = enc.ticks_per_pattern % enc.qsize;
  if (rest == 0) return std::nullopt;
  return "// --- export note: Q " + std::to_string(enc.qsize) + " does not divide the " +
         std::to_string(enc.ticks_per_pattern) + " ticks of a pattern: each pattern's last " +
         std::to_string(rest) +
         " ticks are stored at the start of the next pattern's first chunk, and dropped after the last "
         "pattern\n";
}
