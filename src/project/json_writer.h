#pragma once
// Compact JSON text: the pieces the project files are made of, appended to
// one growing buffer. Nothing here can fail; the caller writes the buffer out.

#include <cstdint>
#include <string>
#include <string_view>

// A JSON string: escapes for the double quote, the backslash and every byte
// below 0x20; all other bytes (UTF-8 included) unchanged.
void json_write_string(std::string& out, std::string_view text);

// The number text of a 64-bit float: `null` for NaN and infinities; otherwise
// its shortest round-trip digits laid out as "70.0", "0.00001", "1e16",
// "1.5e-7" (a whole number below 10^16 keeps ".0"; exponents outside -5..16
// use the e form).
void json_write_f64(std::string& out, double value);

// The same text as a string ("1.0", "300.5"), for messages.
std::string json_f64_text(double value);

// The float text, and integers as decimal digits with "-" before a negative
// value, written at `p`, which must have room for them; each returns the end
// of what it wrote. A float takes at most JSON_F64_MAX bytes
// ("-2.2250738585072014e-308"), an integer at most 20.
inline constexpr size_t JSON_F64_MAX = 24;
char* json_put_f64(char* p, double value);
char* json_put_u64(char* p, uint64_t value);
char* json_put_i64(char* p, int64_t value);
