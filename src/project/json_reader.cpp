/*
 * Turns JSON text into numbers, string views and structural steps, one call at a time, without
 * building a tree. A caller looks at a byte and calls the method for what it starts; arrays and
 * objects are walked with array_has_next or object_has_next_key until they return false, then
 * closed with end_array or end_object. The methods share one window of bytes and a cursor into it,
 * which refill reloads when a streamed text runs past the end. The line count and offsets kept
 * along the way let error work out a position, and a refused text leaves through fail, which
 * throws.
 */
#include "project/json_reader.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "project/json_writer.h"
#include "project/message_quote.h"

namespace {

// Bytes that end a plain run inside a string: the closing quote, the start of
// an escape and the control bytes, which a string may not hold.
struct StringStops {
  // Indexed by the byte as an unsigned value. Bytes from 0x80 up are not stops, so multi-byte text
  // passes through a run and parse_string checks it afterwards.
  bool stop[256];
  constexpr StringStops() : stop{} {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StringStops STRING_STOPS;

// Takes an int so that the -1 which peek gives at the end of the text simply counts as no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const end = p + text.size();
  while (p < end) {
    const uint8_t c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len;
    // Limits that depend on the first byte fall on the second one; the third and fourth need only
    // be continuation bytes.
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    // 0xC0 and 0xC1 could begin only overlong forms of ASCII, so two-byte sequences start at 0xC2.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // After 0xE0 a second byte below 0xA0 is overlong (E0 80 80 would spell U+0000); after 0xED
      // one above 0x9F gives a surrogate (ED A0 80 would be U+D800).
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      // F0 with a second byte below 0x90 would encode a value under U+10000, and F4 with one above
      // 0x8F a value over U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // Has to come before p[1] is read, because the text may end in the middle of a sequence.
    if (end - p < len) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int k = 2; k < len; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
    }
    p += len;
  }
  return true;
}

// The first byte carries the length and the top bits, each later byte six more bits. U+20AC takes
// the three-byte branch and gives E2 82 AC. The callers pass no surrogates and nothing above
// U+10FFFF.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a float text that does not fit a double is too large (rather than
// too small): the decimal exponent of its first significant digit is positive.
bool magnitude_above_one(std::string_view text) {
  // `1e400` has one integer digit, so 1 + 400 is positive and the number is too large;
  // `0.001e-400` has two zeros after the point, so -2 - 400 is negative and it is too small.
  size_t i = text[0] == '-' ? 1 : 0;
  int64_t int_len = 0;
  bool int_zero = text[i] == '0';
  while (i < text.size() && is_digit(text[i])) ++i, ++int_len;
  int64_t leading_frac_zeros = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] == '0') ++i, ++leading_frac_zeros;
    while (i < text.size() && is_digit(text[i])) ++i;
  }
  int64_t exp = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    // from_chars accepts a minus sign but no plus. The exponent fits an int32_t because
    // scan_number has already dealt with longer ones.
    if (i < text.size() && text[i] == '+') ++i;
    int32_t e = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), e);
    exp = e;
  }
  const int64_t first_digit_exp = int_zero ? -leading_frac_zeros : int_len;
  return first_digit_exp + exp > 0;
}

}  // namespace

std::string JsonReadError::text() const {
  if (line == 0) return message;
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

double JsonNumber::as_f64() const {
  switch (kind) {
    case JsonNumberKind::Unsigned:
      return static_cast<double>(u);
    case JsonNumberKind::Negative:
      // An int64_t has no negative zero, so a 0 of this kind stands for `-0` and gets its sign
      // back here.
      return i == 0 ? -0.0 : static_cast<double>(i);
    case JsonNumberKind::Float:
      break;
  }
  return f;
}

std::string JsonNumber::found_text() const {
  switch (kind) {
    case JsonNumberKind::Unsigned:
      return "integer `" + std::to_string(u) + "`";
    case JsonNumberKind::Negative:
      return "integer `" + std::to_string(i) + "`";
    case JsonNumberKind::Float:
      break;
  }
  return "floating point `" + json_f64_text(f) + "`";
}

JsonReader::JsonReader(std::string_view text)
    : cur(reinterpret_cast<const uint8_t*>(text.data())), end(cur + text.size()), window(cur) {}

JsonReader::JsonReader(JsonByteSource src) : source(src), buffer(new uint8_t[JSON_READ_BUFFER]) {
  // The window starts empty, so the first peek or next asks the source for bytes.
  cur = end = window = buffer.get();
}

// Called once cur has reached end. The buffer is overwritten, so any view into the old window ends
// here; a text held in memory has no fill function and simply ends.
bool JsonReader::refill() {
  if (!source.fill || exhausted) return false;
  // A number in the middle of its text keeps what it read so far.
  if (capture) digits.append(reinterpret_cast<const char*>(capture), static_cast<size_t>(end - capture));
  const size_t n = source.fill(source.context, buffer.get(), JSON_READ_BUFFER);
  if (capture) capture = buffer.get();
  // Must use the old `end`, before it is replaced: adding the length of the finished window keeps
  // window_offset + (cur - window) equal to the offset in the whole text.
  window_offset += static_cast<uint64_t>(end - window);
  window = cur = buffer.get();
  end = cur + n;
  // Remembered so that the source is not asked again after it has returned 0.
  exhausted = n == 0;
  return n > 0;
}

JsonReadError JsonReader::error(std::string message) const {
  const uint64_t offset = window_offset + static_cast<uint64_t>(cur - window);
  // A byte looked at but not taken still counts: peeking at the first byte of a text reports
  // column 1. A line feed looked at already belongs to the next line, at column 0, although
  // new_line has not run yet.
  if (peeked) {
    if (*cur == '\n') return {std::move(message), line + 1, 0};
    return {std::move(message), line, offset + 1 - line_start};
  }
  return {std::move(message), line, offset - line_start};
}

void JsonReader::fail(std::string message) const { throw error(std::move(message)); }

// Literals, numbers and strings are read to their end before they are named, so a malformed one
// fails with its own syntax error: `nul]` gives "expected ident".
void JsonReader::fail_invalid_type(std::string_view expected) {
  std::string found;
  const int c = peek();
  if (c == '-' || is_digit(c)) {
    fail("invalid type: " + parse_number().found_text() + ", expected " + std::string(expected));
  }
  switch (c) {
    case 'n':
      discard();
      parse_literal_rest("ull");
      fail("invalid type: null, expected " + std::string(expected));
    case 't':
      discard();
      parse_literal_rest("rue");
      found = "boolean `true`";
      break;
    case 'f':
      discard();
      parse_literal_rest("alse");
      found = "boolean `false`";
      break;
    case '"':
      found = "string " + quote_for_message(parse_string());
      break;
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default:
      fail("expected value");
  }
  fail("invalid type: " + found + ", expected " + std::string(expected));
}

// Compares byte by byte, so a text that ends inside the literal is told apart from a misspelled
// one. The byte after the literal is left for the next call.
void JsonReader::parse_literal_rest(std::string_view rest) {
  for (const char want : rest) {
    const int c = next();
    if (c < 0) fail("EOF while parsing a value");
    if (c != want) fail("expected ident");
  }
}

JsonNumber JsonReader::parse_number() {
  // The number's text is taken from the window where it lies; a refill in
  // the middle of it saves the part read so far in `digits`.
  digits.clear();
  // Set before the sign is taken, since float_from_text converts the text with its sign.
  capture = cur;
  // Clears capture on a throw as well as on return; left set, it would make later refills append
  // unrelated bytes to `digits`.
  struct EndCapture {
    JsonReader& reader;
    ~EndCapture() { reader.capture = nullptr; }
  } end_capture{*this};
  const bool negative = *cur == '-';
  if (negative) discard();
  return scan_number(negative, true);
}

JsonNumber JsonReader::number_value(std::string_view expected) {
  const int c = skip_whitespace();
  if (c < 0) fail("EOF while parsing a value");
  if (c != '-' && !is_digit(c)) fail_invalid_type(expected);

  // Most numbers in a project are short integers lying whole in the window:
  // read them at once, ending as the full reading would (the byte after the
  // number looked at). Anything else takes the full reading.
  constexpr int SHORT_DIGITS = 18;
  // Leaves room for a sign, 18 digits and the byte after them, so the loop needs no check against
  // `end`. Eighteen digits stay below 10^18, which fits both integer kinds without an overflow
  // check.
  if (end - cur > SHORT_DIGITS + 2) {
    const bool negative = c == '-';
    const uint8_t* p = cur + negative;
    const uint8_t* const first = p;
    uint64_t value = 0;
    while (is_digit(*p) && p - first < SHORT_DIGITS) value = value * 10 + static_cast<uint64_t>(*p++ - '0');
    const int after = *p;
    // A leading zero as in `01`, a 19th digit, a fraction or an exponent goes on to parse_number.
    // cur has not moved by then, so that reading starts again at the sign.
    const bool short_integer = p > first && !(*first == '0' && p - first > 1) && !is_digit(after) &&
                               after != '.' && after != 'e' && after != 'E';
    if (short_integer) {
      cur = p;
      peeked = true;
      JsonNumber number;
      if (negative) {
        number.kind = JsonNumberKind::Negative;
        number.i = -static_cast<int64_t>(value);
      } else {
        number.u = value;
      }
      return number;
    }
  }
  return parse_number();
}

// The number after its sign. With keep false only its form is checked (the
// skip of a whole value): there a number cut short by the end of the text is
// "invalid number", and no size is too large.
JsonNumber JsonReader::scan_number(bool negative, bool keep) {
  // With keep, capture must already be set, as float_from_text reads from it. The scan stops with
  // the byte after the number looked at but not taken, so cur marks where the number's text ends.
  const char* const cut_short = keep ? "EOF while parsing a value" : "invalid number";
  JsonNumber number;
  const int first = next();
  if (first < 0) fail(cut_short);
  uint64_t significand = 0;
  bool beyond_u64 = false;  // too many digits for the integer kinds
  bool nonzero = false;     // some significant digit is not 0

  if (first == '0') {
    // A leading zero must be the whole integer part: `0.5` passes, `01` does not.
    if (is_digit(peek())) fail("invalid number");
  } else if (is_digit(first)) {
    significand = static_cast<uint64_t>(first - '0');
    nonzero = true;
    for (int c = peek(); is_digit(c); c = peek()) {
      discard();
      const auto d = static_cast<uint64_t>(c - '0');
      // Tests whether the next step would overflow before taking it. After 1844674407370955161 a
      // digit 5 still fits and gives 2^64 - 1, while a 6 does not.
      if (significand > (std::numeric_limits<uint64_t>::max() - d) / 10) {
        // Once set, this also stops significand from growing: a later, smaller digit could pass
        // the test above and be added after one was dropped.
        beyond_u64 = true;
      } else if (!beyond_u64) {
        significand = significand * 10 + d;
      }
    }
  } else {
    fail("invalid number");
  }

  int c = peek();
  if (c != '.' && c != 'e' && c != 'E') {
    if (!keep) return number;
    // significand lacks digits at this point, so the value is read again from the captured text.
    if (beyond_u64) return float_from_text(negative);
    if (!negative) {
      number.kind = JsonNumberKind::Unsigned;
      number.u = significand;
    } else if (significand <= (uint64_t{1} << 63)) {
      number.kind = JsonNumberKind::Negative;
      // Negates while still unsigned: for 2^63 the result converts to the lowest int64_t, whereas
      // negating a signed value could not represent the step in between.
      number.i = static_cast<int64_t>(0 - significand);
    } else {
      number.kind = JsonNumberKind::Float;
      number.f = -static_cast<double>(significand);
    }
    return number;
  }

  if (c == '.') {
    discard();
    bool any = false;
    for (c = peek(); is_digit(c); c = peek()) {
      discard();
      any = true;
      // Lets `0.000e99999999999`, which is zero, be told from a nonzero number with the same
      // exponent.
      nonzero |= c != '0';
    }
    if (!any) fail(c < 0 ? cut_short : "invalid number");
  }

  if (c == 'e' || c == 'E') {
    discard();
    bool positive_exp = true;
    c = peek();
    if (c == '+' || c == '-') {
      discard();
      positive_exp = c == '+';
    }
    c = next();
    if (c < 0) fail(cut_short);
    if (!is_digit(c)) fail("invalid number");
    int32_t exp = c - '0';
    for (c = peek(); is_digit(c); c = peek()) {
      discard();
      if (!keep) continue;  // a skipped number's exponent has no value to keep
      const int d = c - '0';
      // The same test as for significand: after 214748364 a 7 still fits an int32_t, an 8 does
      // not.
      if (exp > (std::numeric_limits<int32_t>::max() - d) / 10) {
        // An exponent beyond 32 bits: too large unless the digits are all
        // zero or the exponent is negative, which gives a zero.
        if (nonzero && positive_exp) fail("number out of range");
        while (is_digit(peek())) discard();
        number.kind = JsonNumberKind::Float;
        number.f = negative ? -0.0 : 0.0;
        return number;
      }
      exp = exp * 10 + d;
    }
  }
  if (!keep) return number;
  return float_from_text(negative);
}

JsonNumber JsonReader::float_from_text(bool negative) {
  std::string_view text(reinterpret_cast<const char*>(capture), static_cast<size_t>(cur - capture));
  // Not empty only when a refill came in the middle of the number; the part in the current window
  // is then joined to the saved one so that from_chars sees a single text.
  if (!digits.empty()) {
    digits.append(text);
    capture = cur;
    text = digits;
  }
  JsonNumber number;
  number.kind = JsonNumberKind::Float;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), number.f);
  // from_chars reports overflow and underflow with the same code and leaves the value alone, so
  // the text decides: too large is refused, too small becomes a signed zero.
  if (r.ec == std::errc::result_out_of_range) {
    if (magnitude_above_one(text)) fail("number out of range");
    number.f = negative ? -0.0 : 0.0;
  }
  return number;
}

// Returns a view into the window or into `scratch`. Both are reused, so a caller has to copy or
// compare the text before reading on.
std::string_view JsonReader::parse_string() {
  discard();  // the opening quote
  // Most strings lie whole in the window and hold no escape: no copy.
  const uint8_t* p = cur;
  uint8_t high_bits = 0;  // only a byte above 0x7F needs the UTF-8 check
  while (p < end && !STRING_STOPS.stop[*p]) high_bits |= *p++;
  if (p < end && *p == '"') {
    const std::string_view text(reinterpret_cast<const char*>(cur), static_cast<size_t>(p - cur));
    // Moved before the UTF-8 check, so an error is placed at the closing quote, as in the slower
    // path.
    cur = p + 1;
    if ((high_bits & 0x80) && !valid_utf8(text)) fail("invalid unicode code point");
    return text;
  }
  // Starts over from cur, since the first scan took nothing. It comes here for an escape, a
  // control byte or a string that reaches the end of the window.
  scratch.clear();
  for (;;) {
    const uint8_t* run = cur;
    while (run < end && !STRING_STOPS.stop[*run]) ++run;
    scratch.append(reinterpret_cast<const char*>(cur), static_cast<size_t>(run - cur));
    cur = run;
    const int c = next();
    if (c < 0) fail("EOF while parsing a string");
    // A plain byte turns up here when the run stopped at the end of the window and next refilled
    // it.
    if (!STRING_STOPS.stop[c]) {
      scratch.push_back(static_cast<char>(c));
    } else if (c == '"') {
      break;
    } else if (c == '\\') {
      escape(true);
    } else {
      fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
  }
  // Checked on the joined text, because a refill may split a multi-byte sequence.
  if (!valid_utf8(scratch)) fail("invalid unicode code point");
  return scratch;
}

// Expects the opening quote already taken, unlike parse_string. Escapes and control bytes are
// checked, but no text is built.
void JsonReader::skip_string() {
  for (;;) {
    while (cur < end && !STRING_STOPS.stop[*cur]) ++cur;
    const int c = next();
    if (c < 0) fail("EOF while parsing a string");
    if (!STRING_STOPS.stop[c]) continue;
    if (c == '"') return;
    if (c == '\\') {
      escape(false);
    } else {
      fail("control character (\\u0000-\\u001F) found while parsing a string");
    }
  }
}

// The escape after a backslash; with keep, its byte(s) go to `scratch`.
void JsonReader::escape(bool keep) {
  const int c = next();
  char byte;
  switch (c) {
    case '"':
      byte = '"';
      break;
    case '\\':
      byte = '\\';
      break;
    case '/':
      byte = '/';
      break;
    case 'b':
      byte = '\b';
      break;
    case 'f':
      byte = '\f';
      break;
    case 'n':
      byte = '\n';
      break;
    case 'r':
      byte = '\r';
      break;
    case 't':
      byte = '\t';
      break;
    case 'u':
      if (keep) {
        unicode_escape();
      } else {
        // Without keep, only the four hex digits are checked; surrogates are not paired.
        hex4();
      }
      return;
    case -1:
      fail("EOF while parsing a string");
    default:
      fail("invalid escape");
  }
  if (keep) scratch.push_back(byte);
}

uint16_t JsonReader::hex4() {
  int v[4];
  for (int& d : v) {
    const int c = next();
    if (c < 0) fail("EOF while parsing a string");
    d = hex_value(c);
  }
  // Tested after all four bytes are read, so a text that ends among them is reported as ended even
  // if an earlier byte was no hex digit.
  if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0) fail("invalid escape");
  return static_cast<uint16_t>(v[0] << 12 | v[1] << 8 | v[2] << 4 | v[3]);
}

// \uXXXX: a code point of the basic plane, or a surrogate pair written as two
// escapes. A surrogate alone is no text.
void JsonReader::unicode_escape() {
  const uint16_t first = hex4();
  if (first >= 0xDC00 && first <= 0xDFFF) fail("lone leading surrogate in hex escape");
  // Outside the high surrogates D800 to DBFF the unit is a whole code point; otherwise a second
  // escape has to follow directly.
  if (first < 0xD800 || first > 0xDBFF) {
    append_utf8(scratch, first);
    return;
  }
  for (const char want : {'\\', 'u'}) {
    const int c = peek();
    if (c < 0) fail("EOF while parsing a string");
    discard();
    if (c != want) fail("unexpected end of hex escape");
  }
  const uint16_t second = hex4();
  if (second < 0xDC00 || second > 0xDFFF) fail("lone leading surrogate in hex escape");
  append_utf8(scratch, 0x10000 + ((uint32_t{first} - 0xD800) << 10 | (uint32_t{second} - 0xDC00)));
}

void JsonReader::skip_value() {
  // Open arrays and objects, innermost last: no recursion, whatever the depth.
  std::vector<char> open;
  for (;;) {
    const int c = skip_whitespace();
    // False just after an opening bracket, where a closing one is allowed but a comma is not.
    bool accept_comma = true;
    switch (c) {
      case -1:
        fail("EOF while parsing a value");
      case 'n':
        discard();
        parse_literal_rest("ull");
        break;
      case 't':
        discard();
        parse_literal_rest("rue");
        break;
      case 'f':
        discard();
        parse_literal_rest("alse");
        break;
      case '-':
        // scan_number starts after the sign, so the minus is taken here; a plain digit is left for
        // it to take.
        discard();
        scan_number(true, false);
        break;
      case '"':
        discard();
        skip_string();
        break;
      case '[':
      case '{':
        discard();
        open.push_back(static_cast<char>(c));
        accept_comma = false;
        break;
      default:
        if (!is_digit(c)) fail("expected value");
        scan_number(false, false);
    }
    if (open.empty()) return;
    // After a value (or an opening bracket): a comma, closings, or the first
    // element of what was just opened.
    for (;;) {
      const int d = skip_whitespace();
      const bool in_array = open.back() == '[';
      if (d == ',' && accept_comma) {
        discard();
        break;
      }
      // In `[1,{}]` the `}` pops the object and the loop goes on at once, so the `]` closes the
      // array without another value being read.
      if (d == (in_array ? ']' : '}')) {
        discard();
        open.pop_back();
        if (open.empty()) return;
        accept_comma = true;
        continue;
      }
      if (d < 0) fail(in_array ? "EOF while parsing a list" : "EOF while parsing an object");
      if (accept_comma) fail(in_array ? "expected `,` or `]`" : "expected `,` or `}`");
      break;
    }
    // Takes the key and colon here, so that the outer loop starts at a value in arrays and objects
    // alike.
    if (open.back() == '{') {
      const int k = skip_whitespace();
      if (k < 0) fail("EOF while parsing an object");
      if (k != '"') fail("key must be a string");
      discard();
      skip_string();
      parse_colon();
    }
  }
}

// The caller starts with first set to true and reads one whole element after each true. The
// element's own first byte is not judged here, except that a `]` after a comma is refused.
bool JsonReader::array_has_next(bool& first) {
  int c = skip_whitespace();
  if (c < 0) fail("EOF while parsing a list");
  if (c == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') fail("expected `,` or `]`");
  discard();
  c = skip_whitespace();
  if (c == ']') fail("trailing comma");
  if (c < 0) fail("EOF while parsing a value");
  return true;
}

void JsonReader::end_array() {
  int c = skip_whitespace();
  if (c == ']') {
    discard();
    return;
  }
  if (c < 0) fail("EOF while parsing a list");
  // Reached when a caller stops before the elements run out: `[1,2,3]` left after 2 gives
  // "trailing characters", `[1,2,]` "trailing comma".
  if (c == ',') {
    discard();
    c = skip_whitespace();
    if (c == ']') fail("trailing comma");
  }
  fail("trailing characters");
}

// After each true the caller reads the key with parse_string, then calls parse_colon and reads the
// value. The key's view may not survive parse_colon, which can refill the window.
bool JsonReader::object_has_next_key(bool& first) {
  int c = skip_whitespace();
  if (c < 0) fail("EOF while parsing an object");
  if (c == '}') return false;
  if (first) {
    first = false;
    if (c != '"') fail("key must be a string");
    return true;
  }
  if (c != ',') fail("expected `,` or `}`");
  discard();
  c = skip_whitespace();
  if (c == '"') return true;
  if (c == '}') fail("trailing comma");
  if (c < 0) fail("EOF while parsing a value");
  fail("key must be a string");
}

void JsonReader::take(int want, const char* at_end, const char* otherwise) {
  const int c = skip_whitespace();
  if (c == want) {
    discard();
    return;
  }
  fail(c < 0 ? at_end : otherwise);
}

void JsonReader::parse_colon() { take(':', "EOF while parsing an object", "expected `:`"); }

void JsonReader::end_object() { take('}', "EOF while parsing an object", "trailing characters"); }

void JsonReader::expect_end() {
  // On a stream this reads on through whitespace until the source returns 0 or another byte turns
  // up.
  if (skip_whitespace() >= 0) fail("trailing characters");
}
