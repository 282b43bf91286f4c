#pragma once
// Pull tokenizer over the bytes of one JSON text: whitespace, literals,
// numbers by kind, strings with their escapes resolved and checked as UTF-8,
// the structural bytes, and skipping a whole value. It tracks the line and
// column of the last byte looked at, so every error says where reading
// stopped. Errors are thrown as JsonReadError; the file readers turn them
// into results.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A refused text: what went wrong and where. line counts from 1; column is
// the number of bytes looked at on that line (0 at its start). Both are 0 for
// an error of the operating system.
struct JsonReadError {
  std::string message;
  uint64_t line = 0;
  uint64_t column = 0;

  // "message at line L column C", or the message alone when line is 0.
  std::string text() const;
  bool operator==(const JsonReadError&) const = default;
};

// Where streamed bytes come from: fill() puts up to `capacity` bytes into
// `buffer` and returns how many (0 at the end); it throws a JsonReadError
// with line 0 when the bytes cannot be delivered.
struct JsonByteSource {
  size_t (*fill)(void* context, uint8_t* buffer, size_t capacity) = nullptr;
  void* context = nullptr;
};

// Size of the window through which a streamed text is read.
inline constexpr size_t JSON_READ_BUFFER = 8192;

// The three kinds of JSON number: digits only below 2^64; "-" and digits not
// below -2^63; everything else (fraction, exponent or too large) is a float.
enum class JsonNumberKind : uint8_t { Unsigned, Negative, Float };

struct JsonNumber {
  JsonNumberKind kind = JsonNumberKind::Unsigned;
  uint64_t u = 0;  // Unsigned
  int64_t i = 0;   // Negative ("-0" is the negative kind with value 0)
  double f = 0.0;  // Float

  // The 64-bit float the number denotes ("-0" gives negative zero).
  double as_f64() const;
  // "integer `-1`", "floating point `1.0`": how a message names it.
  std::string found_text() const;
};

struct JsonReader {
  // The whole text in memory (not copied; it must outlive the reader).
  explicit JsonReader(std::string_view text);
  // A text streamed through a window of JSON_READ_BUFFER bytes.
  explicit JsonReader(JsonByteSource source);
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  // --- Bytes. A byte that peek() returned counts as looked at for the
  // position until discard() takes it.
  int peek() {
    if (cur == end && !refill()) return -1;
    peeked = true;
    return *cur;
  }
  void discard() {
    if (*cur == '\n') new_line(cur + 1);
    ++cur;
    peeked = false;
  }
  int next() {
    if (cur == end && !refill()) return -1;
    const uint8_t c = *cur++;
    peeked = false;
    if (c == '\n') new_line(cur);
    return c;
  }
  // Skips spaces, tabs, line feeds and carriage returns; gives the next byte
  // (looked at, not taken) or -1 at the end.
  int skip_whitespace() {
    for (;;) {
      const int c = peek();
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
      discard();
    }
  }

  // --- Errors, at the position where reading stopped.
  JsonReadError error(std::string message) const;
  [[noreturn]] void fail(std::string message) const;
  // A value of the wrong kind where `expected` was wanted: reads the value
  // that starts at the byte looked at (a literal, number or string; brackets
  // and braces are only looked at) to name it, then fails with the
  // invalid-type message, or with "expected value" for a byte that begins no
  // value.
  [[noreturn]] void fail_invalid_type(std::string_view expected);

  // --- Values. Each expects its first byte looked at (after whitespace).
  // The literal whose first byte was taken; `rest` is the remainder ("ull").
  void parse_literal_rest(std::string_view rest);
  // A number; its first byte ("-" or a digit) is looked at.
  JsonNumber parse_number();
  // A number value where a number of type `expected` is wanted: whitespace,
  // then the number, or the invalid-type failure for another value.
  JsonNumber number_value(std::string_view expected);
  // A string whose opening quote is looked at: escapes resolved, UTF-8
  // checked. The view lasts until the next read.
  std::string_view parse_string();
  // Skips one whole well-formed value, whatever its depth.
  void skip_value();

  // --- Arrays and objects, after their opening byte was taken.
  // Before each element: false at the closing bracket (looked at). Handles
  // the commas and a trailing comma.
  bool array_has_next(bool& first);
  // Takes the closing bracket once the elements are read; more elements
  // fail with "trailing characters".
  void end_array();
  // Before each member: false at the closing brace (looked at); true with
  // the key's opening quote looked at.
  bool object_has_next_key(bool& first);
  // The colon between a key and its value.
  void parse_colon();
  // Takes the closing brace once the members are read.
  void end_object();
  // After the file's value: only whitespace may follow.
  void expect_end();

  // --- State (the position is derived from it).
  const uint8_t* cur = nullptr;     // next byte not yet taken
  const uint8_t* end = nullptr;     // end of the bytes at hand
  const uint8_t* window = nullptr;  // first byte at hand
  uint64_t window_offset = 0;       // offset of `window` in the text
  uint64_t line = 1;
  uint64_t line_start = 0;  // offset of the current line's first byte
  bool peeked = false;      // the byte at `cur` was looked at
  JsonByteSource source;
  std::unique_ptr<uint8_t[]> buffer;  // the window of a streamed text
  std::string scratch;                // a string with escapes, or split by a refill
  std::string digits;                 // a number's text split by a refill
  const uint8_t* capture = nullptr;   // start of the number being read
  bool exhausted = false;             // the source gave its last byte

 private:
  bool refill();
  void new_line(const uint8_t* after) {
    ++line;
    line_start = window_offset + static_cast<uint64_t>(after - window);
  }
  JsonNumber scan_number(bool negative, bool keep);
  JsonNumber float_from_text(bool negative);
  void escape(bool keep);
  void unicode_escape();
  uint16_t hex4();
  void skip_string();
  // Takes `want` after whitespace, or fails with `at_end` at the end of the
  // text and with `otherwise` at any other byte.
  void take(int want, const char* at_end, const char* otherwise);
};

// The value of a whole text, or why it was refused.
template <class T>
struct JsonResult {
  std::optional<T> value;  // set when the text was accepted
  JsonReadError error;     // otherwise
};

// Reads the one value of a whole text with `read` (a value reader), then
// checks that only whitespace follows.
template <class Read>
auto json_read_whole(JsonReader& reader, Read&& read) -> JsonResult<decltype(read(reader))> {
  JsonResult<decltype(read(reader))> result;
  try {
    result.value.emplace(read(reader));
    reader.expect_end();
  } catch (JsonReadError& e) {
    result.value.reset();
    result.error = std::move(e);
  }
  return result;
}
