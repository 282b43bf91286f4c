/*
 * Writes JSON strings and numbers as text. The json_put functions write at a pointer and return
 * the new end, with no terminating zero, so the caller provides the room; the json_write functions
 * append to a string. Strings are copied in runs between the bytes that a table marks for
 * escaping, and floats are laid out from their shortest round-trip digits.
 */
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
  // For `a"b` the quote flushes `a`, writes its escape and moves run to `b`, which the append
  // after the loop copies.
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

// Needs 20 bytes, the length of 18446744073709551615; the lowest int64_t also takes 20 with its
// sign.
char* json_put_u64(char* p, uint64_t value) { return std::to_chars(p, p + 20, value).ptr; }

char* json_put_i64(char* p, int64_t value) { return std::to_chars(p, p + 20, value).ptr; }

char* json_put_f64(char* p, double value) {
  // JSON has no infinity or NaN.
  if (!std::isfinite(value)) {
    std::memcpy(p, "null", 4);
    return p + 4;
  }
  // Written first, since the digits come from the absolute value; signbit also catches negative
  // zero.
  if (std::signbit(value)) *p++ = '-';
  if (value == 0.0) {
    std::memcpy(p, "0.0", 3);
    return p + 3;
  }
  // The shortest round-trip digits, as "d.ddde±x": digits d1..dn and the
  // exponent of d1. E places the point: the magnitude is 0.d1...dn x 10^E.
  char sci[32];
  const char* const sci_end =
      std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific).ptr;
  char digits[20];
  int n = 0;
  const char* s = sci;
  for (; *s != 'e'; ++s) {
    if (*s != '.') digits[n++] = *s;
  }
  ++s;
  // from_chars does not accept a plus sign.
  if (*s == '+') ++s;
  int exp10 = 0;
  std::from_chars(s, sci_end, exp10);
  const int E = exp10 + 1;
  const auto put_digits = [&](int from, int to) {
    std::memcpy(p, digits + from, static_cast<size_t>(to - from));
    p += to - from;
  };
  const auto put_zeros = [&](int count) {
    std::memset(p, '0', static_cast<size_t>(count));
    p += count;
  };

  // 1500 has digits `15` and E = 4, giving `1500.0`; the `.0` makes the reader take it as a float
  // again.
  if (n <= E && E <= 16) {
    put_digits(0, n);
    put_zeros(E - n);
    *p++ = '.';
    *p++ = '0';
  } else if (0 < E && E <= 16) {
    put_digits(0, E);
    *p++ = '.';
    put_digits(E, n);
  } else if (-4 <= E && E <= 0) {
    *p++ = '0';
    *p++ = '.';
    // 0.00125 has E = -2, so two zeros come before `125`.
    put_zeros(-E);
    put_digits(0, n);
  } else {
    // 1e16 has E = 17 and is written as `1e16`.
    put_digits(0, 1);
    if (n > 1) {
      *p++ = '.';
      put_digits(1, n);
    }
    *p++ = 'e';
    p = json_put_i64(p, E - 1);
  }
  return p;
}

void json_write_f64(std::string& out, double value) {
  char buf[JSON_F64_MAX];
  out.append(buf, json_put_f64(buf, value));
}

std::string json_f64_text(double value) {
  std::string text;
  json_write_f64(text, value);
  return text;
}
