#include "project/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Two-character escapes; 'u' marks the bytes written as \u00XX, 0 the bytes
// written unchanged.
constexpr char escape_of(unsigned char c) {
  switch (c) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case 0x08:
      return 'b';
    case 0x09:
      return 't';
    case 0x0A:
      return 'n';
    case 0x0C:
      return 'f';
    case 0x0D:
      return 'r';
    default:
      return c < 0x20 ? 'u' : 0;
  }
}

struct EscapeTable {
  char code[256];
  constexpr EscapeTable() : code{} {
    for (int c = 0; c < 256; ++c) code[c] = escape_of(static_cast<unsigned char>(c));
  }
};
constexpr EscapeTable ESCAPES;

}  // namespace

void json_write_string(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char code = ESCAPES.code[c];
    if (code == 0) continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (code == 'u') {
      const char seq[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
      out.append(seq, 6);
    } else {
      const char seq[2] = {'\\', code};
      out.append(seq, 2);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void json_write_u64(std::string& out, uint64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void json_write_i64(std::string& out, int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void json_write_bool(std::string& out, bool value) { out.append(value ? "true" : "false"); }

void json_write_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  if (std::signbit(value)) out.push_back('-');
  if (value == 0.0) {
    out.append("0.0");
    return;
  }
  // The shortest round-trip digits, as "d.ddde±x": digits d1..dn and the
  // exponent of d1. E places the point: the magnitude is 0.d1...dn x 10^E.
  char sci[32];
  const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
  const char* e_pos = static_cast<const char*>(std::memchr(sci, 'e', static_cast<size_t>(r.ptr - sci)));
  char digits[20];
  int n = 0;
  for (const char* p = sci; p < e_pos; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  int exp10 = 0;
  const char* exp_first = e_pos + 1;
  if (*exp_first == '+') ++exp_first;
  std::from_chars(exp_first, r.ptr, exp10);
  const int E = exp10 + 1;

  if (n <= E && E <= 16) {
    out.append(digits, static_cast<size_t>(n));
    out.append(static_cast<size_t>(E - n), '0');
    out.append(".0");
  } else if (0 < E && E <= 16) {
    out.append(digits, static_cast<size_t>(E));
    out.push_back('.');
    out.append(digits + E, static_cast<size_t>(n - E));
  } else if (-4 <= E && E <= 0) {
    out.append("0.");
    out.append(static_cast<size_t>(-E), '0');
    out.append(digits, static_cast<size_t>(n));
  } else {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits + 1, static_cast<size_t>(n - 1));
    }
    out.push_back('e');
    json_write_i64(out, E - 1);
  }
}

std::string json_f64_text(double value) {
  std::string text;
  json_write_f64(text, value);
  return text;
}
