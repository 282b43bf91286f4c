/*
 * Converts the project's records to compact JSON text and back, with parallel tables of field
 * names and member pointers joining each key to its member. Writing goes through the put_value
 * overloads, which store through a raw pointer into a TextRoom sized beforehand from the *_MAX
 * constants, while write_list opens such a room for each innermost element of the nested lists.
 * Reading goes through the read_value overloads, with read_record and read_variant doing the work
 * for records and enums; a refusal leaves through the reader's fail(), so a returned value is
 * complete. A change to a record has to keep its names, members and size constants in step.
 */
#include "project/project_json.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "project/json_writer.h"
#include "project/message_quote.h"

namespace {

// Field names in declaration order: the keys of the object form and the
// order of the array form.
constexpr std::string_view PROJECT_DATA_FIELDS[] = {
    "name", "player_speed", "bpm", "tick_scale", "export_quantsize", "start_pattern", "end_pattern"};
constexpr std::string_view TRACK_FIELDS[] = {"patterns", "patch_patterns", "sequences", "patches"};
constexpr std::string_view INSTRUMENT_FIELDS[] = {
    "current_note", "note_start_tick", "playing", "adsr_state", "attack",       "decay",        "sustain",
    "hold",         "release",         "osc_map", "osc_hold",   "base_a",       "mode_a",       "base_b",
    "mode_b",       "vibrato",         "wave_a",  "wave_b",     "pulsewidth_a", "pulsewidth_b", "oscillators",
    "osc_reset"};
constexpr std::string_view OSCILLATOR_FIELDS[] = {
    "waveform", "frequency", "phase_offset", "ratio", "oneshot", "ticks", "x", "y"};

// The members behind those names, in the same order: one table drives both
// the writer and the reader of a record.
constexpr auto PROJECT_DATA_MEMBERS =
    std::tuple{&ProjectData::name,          &ProjectData::player_speed,  &ProjectData::bpm,
               &ProjectData::tick_scale,    &ProjectData::export_quantsize, &ProjectData::start_pattern,
               &ProjectData::end_pattern};
constexpr auto TRACK_MEMBERS =
    std::tuple{&Track::patterns, &Track::patch_patterns, &Track::sequences, &Track::patches};
constexpr auto INSTRUMENT_MEMBERS = std::tuple{
    &Instrument::current_note, &Instrument::note_start_tick, &Instrument::playing,     &Instrument::adsr_state,
    &Instrument::attack,       &Instrument::decay,           &Instrument::sustain,     &Instrument::hold,
    &Instrument::release,      &Instrument::osc_map,         &Instrument::osc_hold,    &Instrument::base_a,
    &Instrument::mode_a,       &Instrument::base_b,          &Instrument::mode_b,      &Instrument::vibrato,
    &Instrument::wave_a,       &Instrument::wave_b,          &Instrument::pulsewidth_a, &Instrument::pulsewidth_b,
    &Instrument::oscillators,  &Instrument::osc_reset};
constexpr auto OSCILLATOR_MEMBERS =
    std::tuple{&Oscillator::waveform, &Oscillator::frequency, &Oscillator::phase_offset, &Oscillator::ratio,
               &Oscillator::oneshot,  &Oscillator::ticks,     &Oscillator::x,            &Oscillator::y};
// Only the counts are compared. Two entries swapped in one list alone can still compile, and would
// then store values under the wrong keys.
static_assert(std::tuple_size_v<decltype(PROJECT_DATA_MEMBERS)> == std::size(PROJECT_DATA_FIELDS));
static_assert(std::tuple_size_v<decltype(TRACK_MEMBERS)> == std::size(TRACK_FIELDS));
static_assert(std::tuple_size_v<decltype(INSTRUMENT_MEMBERS)> == std::size(INSTRUMENT_FIELDS));
static_assert(std::tuple_size_v<decltype(OSCILLATOR_MEMBERS)> == std::size(OSCILLATOR_FIELDS));

// Variant names in the order of their values.
constexpr std::string_view NOTE_MODE_NAMES[] = {"Zero", "NoteIn", "Replace", "Add", "Sub"};
// The index is the enum value in both directions: put_variant indexes the list with it and
// read_variant casts the found index back, so "Noise" stands for 3. Reordering the list would
// change the meaning of saved files.
constexpr std::string_view WAVEFORM_NAMES[] = {"Triangle", "Saw", "Rect", "Noise", "InverseSaw", "Sinus"};

template <size_t N>
std::optional<int> find_name(const std::string_view (&names)[N], std::string_view key, size_t hint = 0) {
  // Members usually come in declaration order: try the one after the last.
  for (size_t k = 0; k < N; ++k) {
    // The search wraps around, so the hint affects speed, not the result. After the last of 8
    // oscillator fields the hint is 8, and 8 % 8 starts again at 0. Keys that arrive in
    // declaration order match at the first comparison.
    const size_t i = (hint + k) % N;
    if (names[i] == key) return static_cast<int>(i);
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- writing

// Text is written through a pointer into room made in the output for the
// longest text the value can have, then the output is cut to what was
// written: one size check per record instead of one per piece.
struct TextRoom {
  std::string& out;
  char* p;
  // `most` has to be a true upper bound, since nothing checks `p` against it while text is
  // written. `out` must not be changed by other means while the room exists: growth could move the
  // buffer that `p` points into, and the destructor cuts off whatever lies after `p`.
  TextRoom(std::string& text, size_t most) : out(text) {
    const size_t at = out.size();
    out.resize(at + most);
    p = out.data() + at;
  }
  // Whatever was not used is dropped here, so the text in `out` has its right length only once the
  // room's scope has ended.
  ~TextRoom() { out.resize(static_cast<size_t>(p - out.data())); }
};

// The longest text of one scalar field: a float (the longest number), a
// boolean or a variant name in quotes.
constexpr size_t SCALAR_MAX = JSON_F64_MAX;
// The longest variant name with its quotes takes 12 bytes and the longest integer 20, both within
// the 24 of a float. A longer variant name has to be checked here too.
static_assert(SCALAR_MAX >= sizeof "\"InverseSaw\"" - 1 && SCALAR_MAX >= 20);
// Two brackets, and a comma counted for each of the four values: 2 + 4 * 25 = 102, one byte more
// than can be used.
constexpr size_t ARRAY4_MAX = 2 + 4 * (SCALAR_MAX + 1);

// The braces and the keys with their quotes, colons and commas.
template <size_t N>
constexpr size_t record_frame_size(const std::string_view (&fields)[N]) {
  // The 1 is the closing brace; the 4 per field are the opening brace or comma, two quotes and the
  // colon. For TRACK_FIELDS the names have 38 characters, which gives 1 + 38 + 4 * 4 = 55.
  size_t n = 1;
  for (const std::string_view f : fields) n += f.size() + 4;
  return n;
}

// The frame takes 81 bytes and the eight values 8 * 24 = 192, so 273 in all. The 8 is written by
// hand and must follow the field table.
constexpr size_t OSCILLATOR_MAX = record_frame_size(OSCILLATOR_FIELDS) + 8 * SCALAR_MAX;
// 10 scalar fields, 11 arrays of 4 and the 16 oscillators.
constexpr size_t INSTRUMENT_MAX =
    record_frame_size(INSTRUMENT_FIELDS) + 10 * SCALAR_MAX + 11 * ARRAY4_MAX + 2 + 16 * (OSCILLATOR_MAX + 1);
// The name has no upper limit here, so write_json_project_data appends it outside any room. The
// six remaining fields are numbers of at most SCALAR_MAX bytes: 98 + 144 = 242.
constexpr size_t PROJECT_DATA_MAX =
    record_frame_size(PROJECT_DATA_FIELDS) + 6 * SCALAR_MAX;  // the name apart

// For string literals: N includes the terminating zero, which must not get into the text, hence N
// - 1.
template <size_t N>
char* put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

char* put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// "{" or ",", then the key of field i and the colon.
template <size_t N>
char* put_key(char* p, const std::string_view (&fields)[N], size_t i) {
  *p++ = i == 0 ? '{' : ',';
  *p++ = '"';
  p = put(p, fields[i]);
  *p++ = '"';
  *p++ = ':';
  return p;
}

// The member's declared type selects the overload and so the form of the text. A member of a new
// type needs an overload here, a matching read_value and a share in the size constants.
char* put_value(char* p, uint8_t v) { return json_put_u64(p, v); }
char* put_value(char* p, uint16_t v) { return json_put_u64(p, v); }
char* put_value(char* p, uint32_t v) { return json_put_u64(p, v); }
char* put_value(char* p, int8_t v) { return json_put_i64(p, v); }
char* put_value(char* p, int16_t v) { return json_put_i64(p, v); }
char* put_value(char* p, double v) { return json_put_f64(p, v); }
char* put_value(char* p, bool v) { return v ? put(p, "true") : put(p, "false"); }

// `i` must be the index of a name; it is not checked. The names are copied without escaping, which
// holds as long as they contain no quote, backslash or control character.
template <size_t N>
char* put_variant(char* p, const std::string_view (&names)[N], size_t i) {
  *p++ = '"';
  p = put(p, names[i]);
  *p++ = '"';
  return p;
}

char* put_value(char* p, NoteMode v) { return put_variant(p, NOTE_MODE_NAMES, static_cast<size_t>(v)); }
char* put_value(char* p, Waveform v) { return put_variant(p, WAVEFORM_NAMES, static_cast<size_t>(v)); }

// Declared ahead because the array template below looks up put_value for its elements at the place
// where it is written, and these two are defined after it.
char* put_value(char* p, const Oscillator& o);
char* put_value(char* p, const Instrument& in);

template <class T, size_t N>
char* put_value(char* p, const std::array<T, N>& v) {
  *p++ = '[';
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) *p++ = ',';
    p = put_value(p, v[i]);
  }
  *p++ = ']';
  return p;
}

// A record: every member's key and value, in declaration order.
template <class R, class Members, size_t N>
char* put_record(char* p, const R& record, const std::string_view (&fields)[N], const Members& members) {
  // The comma fold runs strictly from left to right, so each step continues at the `p` the
  // previous one returned and the keys come out in table order. put_key writes the opening brace
  // for index 0, so a record needs at least one field.
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((p = put_value(put_key(p, fields, I), record.*std::get<I>(members))), ...);
  }(std::make_index_sequence<N>{});
  *p++ = '}';
  return p;
}

char* put_value(char* p, const Oscillator& o) { return put_record(p, o, OSCILLATOR_FIELDS, OSCILLATOR_MEMBERS); }
char* put_value(char* p, const Instrument& in) { return put_record(p, in, INSTRUMENT_FIELDS, INSTRUMENT_MEMBERS); }

char* put_value(char* p, const Sequence& cells) {
  *p++ = '[';
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) *p++ = ',';
    p = put_value(p, cells[i]);
  }
  *p++ = ']';
  return p;
}

// Lists of lists: each innermost element gets its own room.
constexpr size_t room_for(const InstrumentBank&) { return 2 + 16 * (INSTRUMENT_MAX + 1); }
// Room for sixteen entries of up to six characters, such as -32768, with a comma each: 2 + 16 * 7
// = 114.
constexpr size_t room_for(const SongPosition&) { return 2 + 16 * 7; }
// A cell gets four characters, such as -128, and a comma; three cells get 2 + 15 = 17 bytes. A
// cell type with longer text would overrun this.
size_t room_for(const Sequence& s) { return 2 + s.size() * 5; }

// Writes a list of any nesting depth; an empty one becomes [].
template <class T>
void write_list(std::string& out, const std::vector<T>& list) {
  out.push_back('[');
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.push_back(',');
    // A type with a room_for overload counts as innermost and is written in one go; anything else
    // must itself be a list and is descended into. The room lives only inside this branch, so it
    // has trimmed `out` before the next comma or bracket is appended.
    if constexpr (requires { room_for(list[i]); }) {
      TextRoom room(out, room_for(list[i]));
      room.p = put_value(room.p, list[i]);
    } else {
      write_list(out, list[i]);
    }
  }
  out.push_back(']');
}

// ---------------------------------------------------------------- reading

[[noreturn]] void fail_expected(JsonReader& r, std::string what, std::string_view expected) {
  r.fail(std::move(what) + ", expected " + std::string(expected));
}

// Reads a number and accepts it only if T can hold it, without rounding or wrapping. 300 for a u8
// fails the test against 255 and is reported as an invalid value; a number of the Float kind is an
// invalid type whatever its value.
template <class T>
T read_integer(JsonReader& r, std::string_view type) {
  const JsonNumber n = r.number_value(type);
  switch (n.kind) {
    case JsonNumberKind::Unsigned:
      if (n.u <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(n.u);
      break;
    case JsonNumberKind::Negative:
      // For an unsigned T the minimum is 0, so -1 fails here and falls through to the range error.
      if (n.i >= static_cast<int64_t>(std::numeric_limits<T>::min())) return static_cast<T>(n.i);
      break;
    case JsonNumberKind::Float:
      fail_expected(r, "invalid type: " + n.found_text(), type);
  }
  fail_expected(r, "invalid value: " + n.found_text(), type);
}

void read_value(JsonReader& r, uint8_t& v) { v = read_integer<uint8_t>(r, "u8"); }
void read_value(JsonReader& r, uint16_t& v) { v = read_integer<uint16_t>(r, "u16"); }
void read_value(JsonReader& r, uint32_t& v) { v = read_integer<uint32_t>(r, "u32"); }
void read_value(JsonReader& r, int8_t& v) { v = read_integer<int8_t>(r, "i8"); }
void read_value(JsonReader& r, int16_t& v) { v = read_integer<int16_t>(r, "i16"); }
// Unlike the integer readers, this takes a number of each kind, so a whole number without a
// decimal point is fine for a float field.
void read_value(JsonReader& r, double& v) { v = r.number_value("f64").as_f64(); }

void read_value(JsonReader& r, bool& v) {
  const int c = r.skip_whitespace();
  if (c < 0) r.fail("EOF while parsing a value");
  if (c != 't' && c != 'f') r.fail_invalid_type("a boolean");
  // The first letter has only been looked at so far. It is consumed here, and the literal's
  // remaining letters are then checked, so a word that merely starts with t or f is not taken for
  // a boolean.
  r.discard();
  r.parse_literal_rest(c == 't' ? "rue" : "alse");
  v = c == 't';
}

void read_value(JsonReader& r, std::string& v) {
  const int c = r.skip_whitespace();
  if (c < 0) r.fail("EOF while parsing a value");
  // The quote is left unread, because parse_string is called with it still next. The test comes
  // first so that a value of another type is reported as such.
  if (c != '"') r.fail_invalid_type("a string");
  v = r.parse_string();
}

void read_value(JsonReader& r, NoteMode& v) { v = read_json_note_mode(r); }
void read_value(JsonReader& r, Waveform& v) { v = read_json_waveform(r); }
void read_value(JsonReader& r, Oscillator& v) { v = read_json_oscillator(r); }
// Arrays, lists and instruments contain one another, so each overload must be declared before the
// template bodies that call it for their elements.
void read_value(JsonReader& r, Instrument& v);
template <class T, size_t N>
void read_value(JsonReader& r, std::array<T, N>& v);
template <class T>
void read_value(JsonReader& r, std::vector<T>& v);

// The opening bracket of an array where `expected` is wanted.
void open_array(JsonReader& r, std::string_view expected) {
  const int c = r.skip_whitespace();
  if (c < 0) r.fail("EOF while parsing a value");
  if (c != '[') r.fail_invalid_type(expected);
  r.discard();
}

template <class T, size_t N>
void read_value(JsonReader& r, std::array<T, N>& v) {
  // Built once per instantiation, not once per array; a bank holds many arrays of the same length.
  static const std::string expected = "an array of length " + std::to_string(N);
  open_array(r, expected);
  bool first = true;
  for (size_t i = 0; i < N; ++i) {
    // `i` is the number of elements already read: an array of 4 that ends after three gives
    // "invalid length 3, expected an array of length 4". A surplus element is left for end_array()
    // to deal with.
    if (!r.array_has_next(first)) fail_expected(r, "invalid length " + std::to_string(i), expected);
    read_value(r, v[i]);
  }
  r.end_array();
}

template <class T>
void read_value(JsonReader& r, std::vector<T>& v) {
  open_array(r, "a sequence");
  // Earlier contents are dropped, so the result holds just the elements of this array. A failure
  // midway leaves `v` partly filled, but the public readers return by value and the exception
  // keeps that state from their callers.
  v.clear();
  bool first = true;
  while (r.array_has_next(first)) read_value(r, v.emplace_back());
  r.end_array();
}

// Reads the value of field i into its member.
template <class R, class Members>
void read_member(JsonReader& r, R& record, const Members& members, size_t i) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    (void)((i == I && (read_value(r, record.*std::get<I>(members)), true)) || ...);
  }(std::make_index_sequence<std::tuple_size_v<Members>>{});
}

// A record: an object of its members in any order (unknown ones skipped), or
// an array of its field values in declaration order.
template <class R, class Members, size_t N>
R read_record(JsonReader& r, const std::string_view (&fields)[N], const Members& members,
              std::string_view expecting, std::string_view expecting_array) {
  // `seen` below keeps one bit per field in 32 bits; the largest record, the instrument, uses 22.
  static_assert(N <= 32);
  R record;
  const auto read_field = [&](size_t i) { read_member(r, record, members, i); };
  const int c = r.skip_whitespace();
  if (c < 0) r.fail("EOF while parsing a value");
  if (c == '[') {
    r.discard();
    bool first = true;
    // In this form the position alone decides which member a value goes to, so all N values are
    // required. Changing the order of a field table would misread such files, while the object
    // form goes by name.
    for (size_t i = 0; i < N; ++i) {
      if (!r.array_has_next(first)) fail_expected(r, "invalid length " + std::to_string(i), expecting_array);
      read_field(i);
    }
    r.end_array();
    return record;
  }
  if (c != '{') r.fail_invalid_type(expecting);
  r.discard();

  uint32_t seen = 0;
  size_t hint = 0;
  bool first = true;
  while (r.object_has_next_key(first)) {
    const std::optional<int> field = find_name(fields, r.parse_string(), hint);
    // The value still has to be consumed to reach the next key. `seen` and `hint` stay as they
    // are, so an unknown key may repeat and the known keys after it are still found quickly.
    if (!field) {
      r.parse_colon();
      r.skip_value();
      continue;
    }
    const auto i = static_cast<size_t>(*field);
    // Shift first, then mask. The first "player_speed" (i = 1) sets `seen` to 2; at a second one,
    // 2 >> 1 & 1 is 1 and the key is refused before its value is read.
    if (seen >> i & 1) {
      // Refused at the key; the position is that of the first byte after it
      // (past whitespace), which has been looked at by then. A read error
      // there changes nothing: the duplicate is what is reported.
      try {
        r.skip_whitespace();
      } catch (const JsonReadError&) {
      }
      r.fail("duplicate field `" + std::string(fields[i]) + "`");
    }
    seen |= uint32_t{1} << i;
    // The next key is expected to be the following field. After the last one this equals N, which
    // find_name wraps to 0.
    hint = i + 1;
    r.parse_colon();
    read_field(i);
  }
  // Every field is mandatory, so no member keeps its default value unnoticed. When several are
  // missing, the first in declaration order is the one named.
  for (size_t i = 0; i < N; ++i) {
    if (!(seen >> i & 1)) r.fail("missing field `" + std::string(fields[i]) + "`");
  }
  r.end_object();
  return record;
}

void read_value(JsonReader& r, Instrument& v) {
  v = read_record<Instrument>(r, INSTRUMENT_FIELDS, INSTRUMENT_MEMBERS, json_expecting_instrument,
                              json_expecting_instrument_array);
}

// A variant: its name as a string, or {"Name":null}.
template <class E, size_t N>
E read_variant(JsonReader& r, const std::string_view (&names)[N]) {
  // Used for both forms, with the opening quote still unread. An unknown name is quoted through
  // quote_for_message, which bounds its length, and is followed by the full list of accepted
  // names.
  const auto name_value = [&] {
    const std::string_view name = r.parse_string();
    if (const std::optional<int> i = find_name(names, name)) return static_cast<E>(*i);
    std::string message = "unknown variant " + quote_for_message(name, '`') + ", expected one of ";
    for (size_t i = 0; i < N; ++i) {
      if (i > 0) message += ", ";
      message.append("`").append(names[i]).append("`");
    }
    r.fail(std::move(message));
  };
  int c = r.skip_whitespace();
  if (c == '"') return name_value();
  if (c < 0) r.fail("EOF while parsing a value");
  if (c != '{') r.fail("expected value");
  r.discard();
  c = r.skip_whitespace();
  if (c < 0) r.fail("EOF while parsing a value");
  if (c != '"') r.fail_invalid_type("variant identifier");
  // The name is resolved before the value is looked at, so in {"Foo":1} the unknown variant is
  // reported and not the 1.
  const E value = name_value();
  r.parse_colon();
  c = r.skip_whitespace();
  if (c < 0) r.fail("EOF while parsing a value");
  if (c != 'n') r.fail_invalid_type("unit");
  r.discard();
  r.parse_literal_rest("ull");
  // Only the closing brace may follow: {"Saw":null} is accepted, while a comma with a second key
  // ends in "expected value" below.
  c = r.skip_whitespace();
  if (c == '}') {
    r.discard();
    return value;
  }
  if (c < 0) r.fail("EOF while parsing an object");
  r.fail("expected value");
}

}  // namespace

// ---------------------------------------------------------------- writers

void write_json_note_mode(std::string& out, NoteMode mode) {
  TextRoom room(out, SCALAR_MAX);
  room.p = put_value(room.p, mode);
}

void write_json_waveform(std::string& out, Waveform waveform) {
  TextRoom room(out, SCALAR_MAX);
  room.p = put_value(room.p, waveform);
}

void write_json_oscillator(std::string& out, const Oscillator& oscillator) {
  TextRoom room(out, OSCILLATOR_MAX);
  room.p = put_value(room.p, oscillator);
}

void write_json_instrument(std::string& out, const Instrument& instrument) {
  TextRoom room(out, INSTRUMENT_MAX);
  room.p = put_value(room.p, instrument);
}

void write_json_instrument_bank(std::string& out, const std::vector<InstrumentBank>& banks) {
  write_list(out, banks);
}

// The lists have no fixed upper size, so put_record cannot be used. Each key gets a short-lived
// room of its own, and write_list then grows `out` itself.
void write_json_track(std::string& out, const Track& t) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    const auto write_member = [&](size_t i, const auto& list) {
      {
        // The inner block ends this room before write_list appends. The frame size covers all the
        // keys, so it is ample for a single one.
        TextRoom room(out, record_frame_size(TRACK_FIELDS));
        room.p = put_key(room.p, TRACK_FIELDS, i);
      }
      write_list(out, list);
    };
    (write_member(I, t.*std::get<I>(TRACK_MEMBERS)), ...);
  }(std::make_index_sequence<std::size(TRACK_FIELDS)>{});
  // put_key supplied the opening brace with the first key; the closing one has no other writer
  // here.
  out.push_back('}');
}

void write_json_project_data(std::string& out, const ProjectData& d) {
  const auto& f = PROJECT_DATA_FIELDS;
  {
    // The block matters: the room must have trimmed `out` before json_write_string appends the
    // name right after the colon.
    TextRoom room(out, record_frame_size(PROJECT_DATA_FIELDS));
    room.p = put_key(room.p, f, 0);
  }
  json_write_string(out, d.name);
  // From here on the size is bounded, so one room serves the rest, closing brace included. The
  // field numbers are paired with members by hand, outside the checks on the tables: a new setting
  // needs a line here and a higher count in PROJECT_DATA_MAX.
  TextRoom room(out, PROJECT_DATA_MAX);
  room.p = put_value(put_key(room.p, f, 1), d.player_speed);
  room.p = put_value(put_key(room.p, f, 2), d.bpm);
  room.p = put_value(put_key(room.p, f, 3), d.tick_scale);
  room.p = put_value(put_key(room.p, f, 4), d.export_quantsize);
  room.p = put_value(put_key(room.p, f, 5), d.start_pattern);
  room.p = put_value(put_key(room.p, f, 6), d.end_pattern);
  *room.p++ = '}';
}

// ---------------------------------------------------------------- readers

std::vector<InstrumentBank> read_json_instrument_bank(JsonReader& reader) {
  std::vector<InstrumentBank> banks;
  read_value(reader, banks);
  return banks;
}

// The object form needs all four lists, though each may be empty.
Track read_json_track(JsonReader& r) {
  return read_record<Track>(r, TRACK_FIELDS, TRACK_MEMBERS, json_expecting_track, json_expecting_track_array);
}

ProjectData read_json_project_data(JsonReader& r) {
  return read_record<ProjectData>(r, PROJECT_DATA_FIELDS, PROJECT_DATA_MEMBERS, json_expecting_project_data,
                                  json_expecting_project_data_array);
}

Instrument read_json_instrument(JsonReader& reader) {
  Instrument in;
  read_value(reader, in);
  return in;
}

// Also the element reader behind the instruments' oscillator arrays, through read_value.
Oscillator read_json_oscillator(JsonReader& r) {
  return read_record<Oscillator>(r, OSCILLATOR_FIELDS, OSCILLATOR_MEMBERS, json_expecting_oscillator,
                                 json_expecting_oscillator_array);
}

NoteMode read_json_note_mode(JsonReader& reader) { return read_variant<NoteMode>(reader, NOTE_MODE_NAMES); }

Waveform read_json_waveform(JsonReader& reader) { return read_variant<Waveform>(reader, WAVEFORM_NAMES); }

// These lookups give the position in declaration order, so "ratio" of an oscillator gives 3. The
// comparison is exact, including case, and an unknown key gives no value instead of an error.
std::optional<int> json_key_project_data(std::string_view key) { return find_name(PROJECT_DATA_FIELDS, key); }
std::optional<int> json_key_track(std::string_view key) { return find_name(TRACK_FIELDS, key); }
std::optional<int> json_key_instrument(std::string_view key) { return find_name(INSTRUMENT_FIELDS, key); }
std::optional<int> json_key_oscillator(std::string_view key) { return find_name(OSCILLATOR_FIELDS, key); }

// Looks up a bare name without a reader: "Add" gives the mode with value 3. An unknown name gives
// nullopt, where read_variant would fail with a message.
std::optional<NoteMode> json_variant_note_mode(std::string_view name) {
  const std::optional<int> i = find_name(NOTE_MODE_NAMES, name);
  return i ? std::optional(static_cast<NoteMode>(*i)) : std::nullopt;
}

std::optional<Waveform> json_variant_waveform(std::string_view name) {
  const std::optional<int> i = find_name(WAVEFORM_NAMES, name);
  return i ? std::optional(static_cast<Waveform>(*i)) : std::nullopt;
}
