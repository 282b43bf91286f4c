// Reading the project files: which texts are accepted, what values they give,
// and the message and position of every refusal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "project/json_reader.h"
#include "project/message_quote.h"
#include "project/project_json.h"

namespace {

// Selects the reader that read_outcome applies, so that one table of cases can mix whole files
// with single records and variants. A new kind needs a name here and a branch in that switch.
enum class Value { Project, Track, Bank, Instrument, Oscillator, Waveform, NoteMode };

// Reduces a read to one string that can be compared: a fixed word when a value came back,
// otherwise the error with its position. What the value holds is not looked at here; the tests
// built on read_ok do that.
template <class T>
std::string outcome(const JsonResult<T>& result) {
  return result.value ? "accepted" : result.error.text();
}

// Reads `text` as a whole file holding one value of the given kind.
std::string read_outcome(Value value, JsonReader& r) {
  // json_read_whole gets the reader function of the kind and also covers what surrounds the value:
  // spaces and line ends around it pass, anything else after it is refused as trailing characters.
  switch (value) {
    case Value::Project:
      return outcome(json_read_whole(r, read_json_project_data));
    case Value::Track:
      return outcome(json_read_whole(r, read_json_track));
    case Value::Bank:
      return outcome(json_read_whole(r, read_json_instrument_bank));
    case Value::Instrument:
      return outcome(json_read_whole(r, read_json_instrument));
    case Value::Oscillator:
      return outcome(json_read_whole(r, read_json_oscillator));
    case Value::Waveform:
      return outcome(json_read_whole(r, read_json_waveform));
    case Value::NoteMode:
      return outcome(json_read_whole(r, read_json_note_mode));
  }
  // Not reached for the enumerators above, which all return; it gives the path after the switch a
  // result.
  return "";
}

// Reads text that is in memory as a whole. The streamed variant below ends in the same switch, so
// both ways of feeding the reader are judged alike.
std::string read_outcome(Value value, std::string_view text) {
  JsonReader r(text);
  return read_outcome(value, r);
}

// The same text streamed in pieces of `piece` bytes, so that tokens are split
// between two refills.
struct PieceSource {
  // What has not been handed out yet. Filling shortens it from the front, so a source serves one
  // read and has to be made anew for the next.
  std::string_view text;
  size_t piece;
  // A static function has no object of its own, so the source arrives through `context`, which is
  // the address given to JsonByteSource.
  static size_t fill(void* context, uint8_t* buffer, size_t capacity) {
    auto* s = static_cast<PieceSource*>(context);
    // The smallest of three limits: the piece size, the room in the buffer and what is left. With
    // 5 bytes of text, pieces of 2 and enough room, the calls return 2, 2, 1 and then 0 once the
    // text is used up.
    const size_t n = std::min({s->piece, capacity, s->text.size()});
    std::memcpy(buffer, s->text.data(), n);
    s->text.remove_prefix(n);
    return n;
  }
};

std::string streamed_outcome(Value value, std::string_view text, size_t piece) {
  // Declared before the reader so that it outlives it: the reader is given its address and takes
  // bytes from it while reading.
  PieceSource source{text, piece};
  JsonReader r(JsonByteSource{&PieceSource::fill, &source});
  return read_outcome(value, r);
}

// Uses the project's writer instead of a spelled-out text, so the bank cases follow the default
// record and can compute their columns from its length.
std::string default_instrument_text() {
  std::string text;
  write_json_instrument(text, Instrument{});
  return text;
}

std::string bank_of(int instruments) {
  // Opens two levels, the list of banks and the single bank in it. For two instruments the result
  // is `[[A,A]]`, with A the default instrument. A bank is a fixed array of 16, so 16 is accepted
  // and 15 gives the length error.
  std::string text = "[[";
  for (int i = 0; i < instruments; ++i) {
    if (i > 0) text += ',';
    text += default_instrument_text();
  }
  return text + "]]";
}

// The cases rely on its length of 132 bytes: a character right after it is reported at column 133,
// and one after an extra space at 134. `PROJECT + 1` skips the opening brace, so that unknown
// members can be put in front of the known ones.
const char* const PROJECT = R"({"name":"default","player_speed":16,"bpm":171.85557298285715,"tick_scale":1,)"
                            R"("export_quantsize":10,"start_pattern":0,"end_pattern":0})";
// The part of the message that follows a refused waveform name. The name comes before it, and for
// a long name its length as well, so the cases join the pieces themselves.
const char* const WAVEFORM_ONE_OF =
    ", expected one of `Triangle`, `Saw`, `Rect`, `Noise`, `InverseSaw`, `Sinus`";

// Positions in `expected` count lines from 1 and columns in bytes, with column 0 right after a
// line end. An integer of the wrong kind or range is reported at the character after it: in
// `["x",256,` the number ends at column 8 and the error says 9. A refused string is reported at
// its closing quote, a missing field at the closing brace and a duplicate field at the colon after
// the second name.
struct Case {
  Value value;
  std::string text;
  std::string expected;  // "accepted" or the error's text form
};

// Covers both forms of a record. As an object its members may come in any order, unknown ones are
// skipped, and names must match exactly, so "BPM" doesn't count as `bpm`. As an array the values
// stand in the record's own order: too few give "invalid length" at the closing bracket, while one
// too many gives "trailing characters" at the extra value, column 23 for an eighth value in
// ProjectData.
std::vector<Case> cases() {
  // Sixteen zeros fill one song position and take 31 bytes. A zero with its comma is two bytes, so
  // substr(2) leaves fifteen values and substr(4) fourteen; the cases put one or two numbers of
  // their own in front and keep the length at 16.
  const std::string sixteen = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  // Numbers are judged by the type they are read into. 256 is an integer too large for u8, an
  // invalid value; 18446744073709551616 is one more than 64 bits hold, so it is taken as floating
  // point and becomes an invalid type. For floats, 1e-400 rounds to zero and is accepted, while
  // 1e400 is out of range. The exponent 2147483648 doesn't fit a signed 32-bit number: after a 1
  // it is refused at its last digit, column 20, but after a 0 the value is zero whatever the
  // exponent.
  return {
      // The file as a whole.
      {Value::Project, "\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {Value::Project, "", "EOF while parsing a value at line 1 column 0"},
      {Value::Project, "  \n ", "EOF while parsing a value at line 2 column 1"},
      {Value::Project, std::string(PROJECT) + "\n", "accepted"},
      {Value::Project, std::string(PROJECT) + "x", "trailing characters at line 1 column 133"},
      {Value::Project, std::string(PROJECT) + " {}", "trailing characters at line 1 column 134"},
      {Value::Project, std::string(PROJECT) + ",", "trailing characters at line 1 column 133"},
      {Value::Project, "{\n\"name\":1}", "invalid type: integer `1`, expected a string at line 2 column 9"},
      {Value::Project, "{\"name\":\n", "EOF while parsing a value at line 2 column 0"},

      // Trailing commas: object, list, fixed array, array form of a record.
      {Value::Project, R"({"name":"x",})", "trailing comma at line 1 column 13"},
      {Value::Track, "[[],[],[[],],[]]", "trailing comma at line 1 column 12"},
      {Value::Track, "[[[" + sixteen + ",]],[],[],[]]", "trailing comma at line 1 column 36"},
      {Value::Track, "[[],[],[],[],]", "trailing comma at line 1 column 14"},

      // Members: duplicates, missing, unknown, any order.
      {Value::Project, R"({"bpm":1,"bpm":1})", "duplicate field `bpm` at line 1 column 15"},
      {Value::Project, "{\"bpm\":1,\"bpm\" \n:1}", "duplicate field `bpm` at line 2 column 1"},
      {Value::Project,
       R"({"name":"x","player_speed":1,"BPM":1,"tick_scale":1,"export_quantsize":1,)"
       R"("start_pattern":1,"end_pattern":1})",
       "missing field `bpm` at line 1 column 107"},
      {Value::Project,
       R"({"end_pattern":0,"comment":{"a":[1,-2.5e3,{"b":null}],"c":"\u00e9"},"name":"",)"
       R"("comment":true,"start_pattern":0,"export_quantsize":0,"tick_scale":0,"bpm":0,)"
       R"("player_speed":0})",
       "accepted"},
      {Value::Track, "{}", "missing field `patterns` at line 1 column 2"},
      {Value::Oscillator, R"({"ratio":0.5})", "missing field `waveform` at line 1 column 13"},

      // Array forms of a record.
      {Value::Project, R"(["x",16,70.0,1,10,0,0])", "accepted"},
      {Value::Project, R"(["x",16,70.0,1,10,0])",
       "invalid length 6, expected struct ProjectData with 7 elements at line 1 column 20"},
      {Value::Project, R"(["x",16,70.0,1,10,0,0,0])", "trailing characters at line 1 column 23"},
      {Value::Project, "[]",
       "invalid length 0, expected struct ProjectData with 7 elements at line 1 column 2"},
      {Value::Track, "[[],[],[]]",
       "invalid length 3, expected struct Track with 4 elements at line 1 column 10"},

      // Values of the wrong kind for a record.
      {Value::Track, "null", "invalid type: null, expected struct Track at line 1 column 4"},
      {Value::Track, R"("abc")", "invalid type: string \"abc\", expected struct Track at line 1 column 5"},
      {Value::Instrument, "true",
       "invalid type: boolean `true`, expected struct Instrument at line 1 column 4"},
      {Value::Oscillator, "-7 ", "invalid type: integer `-7`, expected struct Oscillator at line 1 column 3"},
      {Value::Oscillator, "#", "expected value at line 1 column 1"},

      // Unsigned 8-bit.
      {Value::Project, R"(["x",255,1.0,0,0,0,0])", "accepted"},
      {Value::Project, R"(["x",256,1.0,0,0,0,0])",
       "invalid value: integer `256`, expected u8 at line 1 column 9"},
      {Value::Project, R"(["x",-1,1.0,0,0,0,0])",
       "invalid value: integer `-1`, expected u8 at line 1 column 8"},
      {Value::Project, R"(["x",1.0,1.0,0,0,0,0])",
       "invalid type: floating point `1.0`, expected u8 at line 1 column 9"},
      {Value::Project, R"(["x",1e2,1.0,0,0,0,0])",
       "invalid type: floating point `100.0`, expected u8 at line 1 column 9"},
      {Value::Project, R"(["x",300.5,1.0,0,0,0,0])",
       "invalid type: floating point `300.5`, expected u8 at line 1 column 11"},
      {Value::Project, R"(["x","16",1.0,0,0,0,0])",
       "invalid type: string \"16\", expected u8 at line 1 column 9"},
      {Value::Project, R"(["x",18446744073709551616,1.0,0,0,0,0])",
       "invalid type: floating point `1.8446744073709552e19`, expected u8 at line 1 column 26"},
      {Value::Project, R"(["x",16,1.0,0,65536,0,0])",
       "invalid value: integer `65536`, expected u16 at line 1 column 20"},
      {Value::Project, R"(["x",16,1.0,0,0,4294967296,0])",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 27"},
      {Value::Project, R"(["x",16,1.0,0,0,4294967295,-0])", "accepted"},

      // Signed 16-bit song positions.
      {Value::Track, "[[[-32768,32767," + sixteen.substr(4) + "]],[],[],[]]", "accepted"},
      {Value::Track, "[[[-32769," + sixteen.substr(2) + "]],[],[],[]]",
       "invalid value: integer `-32769`, expected i16 at line 1 column 10"},
      {Value::Track, "[[[32768," + sixteen.substr(2) + "]],[],[],[]]",
       "invalid value: integer `32768`, expected i16 at line 1 column 9"},
      {Value::Track, "[[],[],[[[-129]]],[]]",
       "invalid value: integer `-129`, expected i8 at line 1 column 15"},
      {Value::Track, "[[],[],[[[-9223372036854775809]]],[]]",
       "invalid type: floating point `-9.223372036854776e18`, expected i8 at line 1 column 31"},

      // 64-bit floats.
      {Value::Project, R"(["x",1,1e400,0,0,0,0])", "number out of range at line 1 column 13"},
      {Value::Project, R"(["x",1,-1.7976931348623159e308,0,0,0,0])",
       "number out of range at line 1 column 31"},
      {Value::Project, R"(["x",1,null,0,0,0,0])", "invalid type: null, expected f64 at line 1 column 11"},
      {Value::Project, R"(["x",1,"70",0,0,0,0])",
       "invalid type: string \"70\", expected f64 at line 1 column 11"},
      {Value::Project, R"(["x",1,1e-400,0,0,0,0])", "accepted"},
      {Value::Oscillator, R"(["Rect",1e2147483648,0,0,false,0,0,0])",
       "number out of range at line 1 column 20"},
      {Value::Oscillator, R"(["Rect",0e2147483648,1e-2147483649,0,false,0,0,0])", "accepted"},
      // An unknown member's number is only checked for its form, whatever its exponent.
      {Value::Project, std::string(R"({"zz":1e2147483648,"zy":-1E+99999999999,)") + (PROJECT + 1), "accepted"},
      {Value::Instrument, R"({"oscillators":[0]})",
       "invalid type: integer `0`, expected struct Oscillator at line 1 column 18"},
      {Value::Instrument, R"({"playing":1e400})", "number out of range at line 1 column 17"},

      // Booleans, strings, lists.
      {Value::Oscillator, R"(["Rect",1,0,0,1,0,0,0])",
       "invalid type: integer `1`, expected a boolean at line 1 column 16"},
      {Value::Oscillator, R"(["Rect",1,0,0,nul)", "EOF while parsing a value at line 1 column 17"},
      {Value::Oscillator, R"(["Rect",1,0,0,trux)", "expected ident at line 1 column 18"},
      {Value::Track, R"({"patterns":{}})", "invalid type: map, expected a sequence at line 1 column 13"},
      {Value::Project, "[\"\xC3\x28\"]", "invalid unicode code point at line 1 column 5"},
      {Value::Project, "[\"\xED\xA0\x80\"]", "invalid unicode code point at line 1 column 6"},
      {Value::Project, "[\"a\nb\"]",
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {Value::Project, R"(["\q"])", "invalid escape at line 1 column 4"},
      {Value::Project, R"(["\u12G4"])", "invalid escape at line 1 column 8"},
      {Value::Project, R"(["\udc00"])", "lone leading surrogate in hex escape at line 1 column 8"},
      {Value::Project, R"(["\ud800x"])", "unexpected end of hex escape at line 1 column 9"},
      {Value::Project, R"(["abc)", "EOF while parsing a string at line 1 column 5"},

      // Variants.
      {Value::Waveform, R"("Rect")", "accepted"},
      {Value::Waveform, " { \"Rect\" : null } ", "accepted"},
      {Value::Waveform, R"("rect")",
       std::string("unknown variant `rect`") + WAVEFORM_ONE_OF + " at line 1 column 6"},
      {Value::NoteMode, R"("noteIn")",
       "unknown variant `noteIn`, expected one of `Zero`, `NoteIn`, `Replace`, `Add`, `Sub` at line 1 column "
       "8"},
      {Value::Waveform, "2", "expected value at line 1 column 1"},
      {Value::Waveform, "null", "expected value at line 1 column 1"},
      {Value::Waveform, R"({"Rect":0})", "invalid type: integer `0`, expected unit at line 1 column 10"},
      {Value::Waveform, R"({1:null})",
       "invalid type: integer `1`, expected variant identifier at line 1 column 3"},
      {Value::Waveform, R"({"Rect":null,"Saw":null})", "expected value at line 1 column 13"},
      {Value::Waveform, R"({"Rect" null})", "expected `:` at line 1 column 9"},
      {Value::Waveform, R"({"Rect":null)", "EOF while parsing an object at line 1 column 12"},
      {Value::Waveform, R"({"rect":null})",
       std::string("unknown variant `rect`") + WAVEFORM_ONE_OF + " at line 1 column 7"},
      {Value::Waveform, "1e400", "expected value at line 1 column 1"},

      // Fixed arrays.
      {Value::Instrument, R"({"osc_map":[0,0,0]})",
       "invalid length 3, expected an array of length 4 at line 1 column 18"},
      {Value::Instrument, R"({"osc_map":[0,0,0,0,0]})", "trailing characters at line 1 column 21"},
      {Value::Instrument, R"({"osc_map":{}})",
       "invalid type: map, expected an array of length 4 at line 1 column 12"},
      {Value::Bank, bank_of(16), "accepted"},
      {Value::Bank, "[]", "accepted"},
      {Value::Bank, bank_of(15),
       "invalid length 15, expected an array of length 16 at line 1 column " +
           std::to_string(2 + 15 * default_instrument_text().size() + 14 + 1)},

      // Malformed JSON elsewhere.
      {Value::Project, R"({"name" "x"})", "expected `:` at line 1 column 9"},
      {Value::Project, R"({,"name":"x"})", "key must be a string at line 1 column 2"},
      {Value::Project, R"({"name":"x" "bpm":1})", "expected `,` or `}` at line 1 column 13"},
      {Value::Project, R"({"name":"x")", "EOF while parsing an object at line 1 column 11"},
      {Value::Track, "[[] []]", "expected `,` or `]` at line 1 column 5"},
      {Value::Track, "[[]", "EOF while parsing a list at line 1 column 3"},
      {Value::Project, R"(["x",01])", "invalid number at line 1 column 7"},
      {Value::Project, R"(["x",-])", "invalid number at line 1 column 7"},
      {Value::Project, R"(["x",1,1.])", "invalid number at line 1 column 10"},
      {Value::Project, R"(["x",1,1e])", "invalid number at line 1 column 10"},
      {Value::Project, R"(["x",1,-)", "EOF while parsing a value at line 1 column 8"},
      {Value::Project, R"({"x":[1,]})", "expected value at line 1 column 9"},
      {Value::Project, R"({"x":{"a":1,}})", "key must be a string at line 1 column 13"},
      {Value::Project, R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
      {Value::Project, R"({"x":[1e400,-)", "invalid number at line 1 column 13"},
      {Value::Project, R"({"x":"\q"})", "invalid escape at line 1 column 8"},
      {Value::Project, std::string(R"({"x":)") + std::string(100000, '[') + std::string(100000, ']') + "}",
       "missing field `name` at line 1 column 200006"},
  };
}

// Skipped members take another path than known ones, and the expected messages differ. A comma
// before a closing brace is "trailing comma" in the record itself but "key must be a string"
// inside an unknown member, and a lone minus at the end of the text is "EOF while parsing a value"
// or "invalid number". Skipping also has to cope with 100000 nested lists: the missing `name` is
// then reported at the closing brace, column 5 + 200000 + 1.
TEST(JsonRead, AcceptsAndRefusesWithMessageAndPosition) {
  for (const Case& c : cases()) {
    // The start of the text identifies a failing case; the cut matters for the nested and the bank
    // cases, whose texts run to many thousands of bytes.
    EXPECT_EQ(read_outcome(c.value, c.text), c.expected) << c.text.substr(0, 200);
  }
}

// Streaming through refills of any size changes neither what is accepted nor
// where an error is reported.
TEST(JsonRead, StreamedInPiecesGivesTheSameOutcomes) {
  for (const Case& c : cases()) {
    // Pieces of one byte put a refill between any two bytes, so escapes, numbers, literals and
    // UTF-8 sequences are all cut. The other sizes move the cuts to different places within the
    // tokens.
    for (size_t piece : {1, 2, 3, 7}) {
      EXPECT_EQ(streamed_outcome(c.value, c.text, piece), c.expected)
          << piece << " " << c.text.substr(0, 200);
    }
  }
}

TEST(JsonRead, ErrorTextWithoutPosition) {
  EXPECT_EQ((JsonReadError{"Is a directory", 0, 0}.text()), "Is a directory");
  EXPECT_EQ((JsonReadError{"trailing comma", 3, 0}.text()), "trailing comma at line 3 column 0");
}

// A refused string or variant name is quoted by its first characters,
// then "…" and its length; the rest of the message stays as it is, so a
// message about a 1 MB value stays one short line.
TEST(JsonRead, LongValuesAreQuotedByTheirStart) {
  const std::string mb(1'000'000, 'x');
  // Taken from the constant rather than written as a number, so the expected texts follow a
  // changed limit. The limit has to stay below 100, or the accents further down would no longer be
  // cut.
  const std::string shown(MESSAGE_VALUE_CHARS, 'x');
  std::string accents;  // 100 characters of 2 bytes
  for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
  // Holds the escape as two characters, a backslash and a t. The same string serves as JSON input
  // and as expected output, because the message shows a tab in escaped form again.
  std::string escaped_tabs;
  for (size_t i = 0; i < MESSAGE_VALUE_CHARS; ++i) escaped_tabs += "\\t";
  // Lengths in the messages count characters, columns count bytes. The 100 accents take 200 bytes,
  // so with the two quotes the closing one is at column 202 although the message says 100
  // characters. In the last case one tab more than the limit gives 2 * (limit + 1) + 2 = 2 * limit
  // + 4.
  const struct {
    Value value;
    std::string text;
    std::string expected;
  } cases[] = {
      {Value::Track, '"' + mb + '"',
       "invalid type: string \"" + shown +
           "\u2026\" (1000000 characters), expected struct Track at line 1 column 1000002"},
      {Value::Waveform, '"' + mb + '"',
       "unknown variant `" + shown + "\u2026` (1000000 characters)" + WAVEFORM_ONE_OF +
           " at line 1 column 1000002"},
      // Cut where a character starts; the length counts characters.
      {Value::Track, '"' + accents + '"',
       "invalid type: string \"" + accents.substr(0, 2 * MESSAGE_VALUE_CHARS) +
           "\u2026\" (100 characters), expected struct Track at line 1 column 202"},
      // Up to the limit, whole; escapes count as the one character they show.
      {Value::Track, '"' + shown + '"',
       "invalid type: string \"" + shown + "\", expected struct Track at line 1 column " +
           std::to_string(MESSAGE_VALUE_CHARS + 2)},
      {Value::Track, '"' + escaped_tabs + "\\t\"",
       "invalid type: string \"" + escaped_tabs + "\u2026\" (" + std::to_string(MESSAGE_VALUE_CHARS + 1) +
           " characters), expected struct Track at line 1 column " +
           std::to_string(2 * MESSAGE_VALUE_CHARS + 4)},
  };
  for (const auto& c : cases) {
    const std::string message = read_outcome(c.value, c.text);
    EXPECT_EQ(message, c.expected);
    // Concerns the two cases with a million characters; their messages have to stay short however
    // long the value is.
    if (c.text.size() > 1000) {
      EXPECT_LT(message.size(), 200u);
    }
  }
}

// T has to be named by the caller, since it can't be deduced from the arguments. A refusal is
// recorded as a failure but doesn't end the test: a default T comes back, so later checks may fail
// as well.
template <class T, class Read>
T read_ok(std::string_view text, Read read) {
  JsonReader r(text);
  auto result = json_read_whole(r, read);
  if (!result.value) ADD_FAILURE() << result.error.text() << " in " << text;
  return result.value ? *result.value : T{};
}

TEST(JsonRead, NumberValues) {
  // Puts the number text in the third place of the array form, which is `bpm`, so the digits reach
  // the reader exactly as written.
  const auto bpm = [](const std::string& number) {
    return read_ok<ProjectData>(R"(["x",1,)" + number + ",0,0,0,0]", read_json_project_data).bpm;
  };
  EXPECT_EQ(bpm("70"), 70.0);
  // A plain comparison can't tell -0.0 from 0.0, hence the look at the sign bit. The sign has to
  // survive in the integer form "-0" and when a tiny negative number rounds to zero.
  EXPECT_TRUE(std::signbit(bpm("-0.0")));
  EXPECT_TRUE(std::signbit(bpm("-0")));
  EXPECT_FALSE(std::signbit(bpm("0")));
  EXPECT_EQ(bpm("1e-7"), 1e-7);
  EXPECT_EQ(bpm("1E+2"), 100.0);
  EXPECT_EQ(bpm("1e-400"), 0.0);
  EXPECT_TRUE(std::signbit(bpm("-1e-400")));
  // The smallest positive double; the reader must not turn it into zero.
  EXPECT_EQ(bpm("5e-324"), 5e-324);
  EXPECT_EQ(bpm("171.85557298285715"), 171.85557298285715);
  // 2^64 - 1 has no exact double and rounds to 2^64, as the literal on the right does.
  EXPECT_EQ(bpm("18446744073709551615"), 18446744073709551615.0);
  EXPECT_EQ(bpm("-9223372036854775808"), -9223372036854775808.0);
  // Correctly rounded, however many digits.
  EXPECT_EQ(bpm("0.1000000000000000055511151231257827021181583404541015625"), 0.1);
  EXPECT_EQ(bpm("123456789012345678901234567890"), 123456789012345678901234567890.0);

  // The largest values of the u8, u16 and u32 members, together with -0, which an unsigned member
  // takes as 0.
  const ProjectData d = read_ok<ProjectData>(R"(["x",255,0,1,65535,4294967295,-0])", read_json_project_data);
  EXPECT_EQ(d.player_speed, 255);
  EXPECT_EQ(d.export_quantsize, 65535);
  EXPECT_EQ(d.start_pattern, 4294967295u);
  EXPECT_EQ(d.end_pattern, 0u);
}

TEST(JsonRead, StringValues) {
  const auto name = [](const std::string& json) {
    return read_ok<ProjectData>("[" + json + ",1,0,0,0,0,0]", read_json_project_data).name;
  };
  EXPECT_EQ(name(R"("a\"b\\c\/d\b\f\n\r\t")"), "a\"b\\c/d\b\f\n\r\t");
  EXPECT_EQ(name(R"("\u00e9\u20AC")"), "\xC3\xA9\xE2\x82\xAC");
  // Two escapes form one character: the halves d83d and de00 combine to U+1F600, which is four
  // bytes in UTF-8. Either half without its partner is refused in the case table.
  EXPECT_EQ(name(R"("\ud83d\ude00")"), "\xF0\x9F\x98\x80");
  // The length is given because a plain literal would end at the zero byte and compare as empty.
  EXPECT_EQ(name(R"("\u0000")"), std::string("\0", 1));
  EXPECT_EQ(name("\"\xF0\x9F\x98\x80\x7F\""), "\xF0\x9F\x98\x80\x7F");
}

TEST(JsonRead, VariantsAndNesting) {
  // Members in reverse order, and the variant in its object form: one member named after the
  // variant with the value null. In that form a second member is refused, at the comma after the
  // first.
  const Oscillator o = read_ok<Oscillator>(
      R"({"y":1.0,"x":0.25,"ticks":7,"oneshot":true,"ratio":0.75,"phase_offset":-0.5,"frequency":3,)"
      R"("waveform":{"Sinus":null}})",
      read_json_oscillator);
  EXPECT_EQ(o.waveform, Waveform::Sinus);
  EXPECT_EQ(o.frequency, 3.0);
  EXPECT_EQ(o.phase_offset, -0.5);
  EXPECT_EQ(o.ratio, 0.75);
  EXPECT_TRUE(o.oneshot);
  EXPECT_EQ(o.ticks, 7u);
  EXPECT_EQ(o.x, 0.25);
  EXPECT_EQ(o.y, 1.0);

  // An instrument in array form holding its oscillators as objects and arrays.
  std::string text = R"([5,9,true,2,1,2,3,4,5,[3,2,1,0],[1,2,3,4],[-1,-2,-3,-4],["Zero","NoteIn","Replace",)"
                     R"({"Add":null}],[1,2,3,4],["Sub","Sub","Sub","Sub"],[0.5,0,0,0],[8,4,2,1],[1,1,1,1],)"
                     R"([0,0,0,0],[1,1,1,1],[)";
  // Alternates the two forms of an oscillator within one list, odd indexes as arrays and even ones
  // as objects, to show that the form is chosen per value.
  for (int i = 0; i < 16; ++i) {
    text += i % 2 ? R"(["Noise",1,0,0.5,false,0,0,0])"
                  : R"({"waveform":"Saw","frequency":1,"phase_offset":0,"ratio":0.5,"oneshot":false,)"
                    R"("ticks":0,"x":0,"y":0})";
    text += i < 15 ? "," : "";
  }
  // Closes the oscillator list and gives the last member, osc_reset, the value false, which
  // differs from its default of true.
  text += "],false]";
  const Instrument in = read_ok<Instrument>(text, read_json_instrument);
  EXPECT_EQ(in.current_note, 5);
  EXPECT_EQ(in.hold, 4u);
  EXPECT_EQ(in.osc_map, (std::array<uint8_t, 4>{3, 2, 1, 0}));
  EXPECT_EQ(in.base_a, (std::array<int8_t, 4>{-1, -2, -3, -4}));
  EXPECT_EQ(in.mode_a,
            (std::array<NoteMode, 4>{NoteMode::Zero, NoteMode::NoteIn, NoteMode::Replace, NoteMode::Add}));
  EXPECT_EQ(in.oscillators[0].waveform, Waveform::Saw);
  EXPECT_EQ(in.oscillators[1].waveform, Waveform::Noise);
  EXPECT_FALSE(in.osc_reset);

  // Lists of any length, independent of one another.
  const Track t = read_ok<Track>(
      "[[],[[" + std::string("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16") + "]],[[],[[],[1,2,3]]],[[[]]]]",
      read_json_track);
  EXPECT_TRUE(t.patterns.empty());
  // Fatal on purpose, as the next line reads the first element.
  ASSERT_EQ(t.patch_patterns.size(), 1u);
  EXPECT_EQ(t.patch_patterns[0][15], 16);
  ASSERT_EQ(t.sequences.size(), 2u);
  EXPECT_EQ(t.sequences[1][1], (Sequence{1, 2, 3}));
  EXPECT_EQ(t.patches, (std::vector<std::vector<Sequence>>{{{}}}));
}

TEST(JsonRead, Lookups) {
  // The number is the member's place in the record, counted from 0, which is also its place in the
  // array form: osc_reset is the last of an instrument's 22 members and gives 21. Names match as a
  // whole and with their case, so a trailing space is enough to get nothing.
  EXPECT_EQ(json_key_project_data("name"), 0);
  EXPECT_EQ(json_key_project_data("end_pattern"), 6);
  EXPECT_EQ(json_key_project_data("BPM"), std::nullopt);
  EXPECT_EQ(json_key_track("patches"), 3);
  EXPECT_EQ(json_key_instrument("osc_reset"), 21);
  EXPECT_EQ(json_key_instrument("osc_reset "), std::nullopt);
  EXPECT_EQ(json_key_oscillator("y"), 7);
  EXPECT_EQ(json_variant_note_mode("Sub"), NoteMode::Sub);
  EXPECT_EQ(json_variant_note_mode("sub"), std::nullopt);
  EXPECT_EQ(json_variant_waveform("InverseSaw"), Waveform::InverseSaw);
  EXPECT_EQ(json_variant_waveform(""), std::nullopt);
}

}  // namespace
