/*
 * Turns a value or path into quoted text with control bytes escaped, so it cannot break a
 * message's line. Both public functions go through quoted(), which escapes byte by byte; only
 * values are shortened, before escaping, so the limit counts source characters.
 */
#include "project/message_quote.h"

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte counts as a start.
bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

void append_escaped(std::string& out, char ch, char quote) {
  static constexpr char HEX[] = "0123456789abcdef";
  const auto c = static_cast<unsigned char>(ch);
  if (ch == quote || ch == '\\') {
    out += '\\';
    out += ch;
    return;
  }
  switch (ch) {
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\0':
      out += "\\0";
      return;
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) {
    out += "\\u{";
    if (c >= 0x10) out += HEX[c >> 4];
    out += HEX[c & 15];
    out += '}';
    return;
  }
  out += ch;
}

std::string quoted(std::string_view value, char quote) {
  std::string out(1, quote);
  for (const char ch : value) append_escaped(out, ch, quote);
  return out += quote;
}

}  // namespace

std::string quote_for_message(std::string_view value, char quote) {
  // The byte where the character after the shown ones starts, and the count.
  size_t characters = 0;
  size_t cut = value.size();
  for (size_t i = 0; i < value.size(); ++i) {
    if (!starts_character(value[i])) continue;
    // Reached at the 49th character; exactly 48 leave `cut` at the end and nothing is shortened.
    if (characters == MESSAGE_VALUE_CHARS) cut = i;
    ++characters;
  }
  if (cut == value.size()) return quoted(value, quote);
  std::string out = quoted(value.substr(0, cut), quote);
  out.insert(out.size() - 1, "\u2026");
  return out + " (" + std::to_string(characters) + " characters)";
}

std::string quote_path_for_message(std::string_view path) { return quoted(path, '"'); }
