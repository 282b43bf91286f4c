#include "project/export_asm.h"

#include <iostream>
#include <variant>

#include "project/export_encoding.h"
#include "project/export_text.h"

namespace {

// The GUI shows the returned text; the console gets it once, here.
ErrorText report(ErrorText error) {
  std::cerr << error << std::endl;
  return error;
}

}  // namespace

std::variant<ExportSize, ErrorText> export_asm(SidPlayer& player) {
  // Refusals come before playback stops or any instrument changes.
  if (auto error = check_export(player)) return report(*error);
  auto encoded = encode_export(player);
  if (auto* error = std::get_if<ErrorText>(&encoded)) return report(*error);
  const ExportEncoding& enc = std::get<ExportEncoding>(encoded);

  const ExportText out = export_text(enc, player.tick_scale);
  if (auto error = write_export_file(export_path(player.name), out.text)) return report(*error);
  if (auto notice = export_split_notice(enc)) std::cout << *notice;
  std::cout << export_total_line(out.total) << std::flush;
  return ExportSize{out.total};
}
