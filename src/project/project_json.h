#pragma once
// The JSON form of the project records: "instruments.json" (the instrument
// bank), "track.json" (the song) and "project.json" (the settings).
//
// Writers append the exact compact text: records as objects with their
// members in declaration order, fixed arrays and lists as arrays, NoteMode
// and Waveform as their variant names.
//
// Readers accept more than the writers produce: whitespace between tokens,
// members in any order, unknown members (skipped), a record given as an
// array of its field values, and a variant given as a one-member object
// {"Name":null}. They accept nothing less: every member present once, every
// fixed array complete, every integer within its type. They throw
// JsonReadError; json_read_whole() turns a whole text into a JsonResult.
//
// Number types are named in messages as "u8", "u16", "u32", "i8", "i16"
// and "f64".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/instrument.h"
#include "engine/oscillator.h"
#include "engine/sid_player.h"
#include "engine/track.h"
#include "project/json_reader.h"

// The settings that "project.json" carries, in the order of its members.
struct ProjectData {
  std::string name;
  uint8_t player_speed = 0;
  double bpm = 0.0;
  uint8_t tick_scale = 0;
  uint16_t export_quantsize = 0;
  uint32_t start_pattern = 0;
  uint32_t end_pattern = 0;

  bool operator==(const ProjectData&) const = default;
};

// --- Writers.
void write_json_instrument_bank(std::string& out, const std::vector<InstrumentBank>& banks);
void write_json_track(std::string& out, const Track& track);
void write_json_project_data(std::string& out, const ProjectData& data);
void write_json_instrument(std::string& out, const Instrument& instrument);
void write_json_oscillator(std::string& out, const Oscillator& oscillator);
void write_json_note_mode(std::string& out, NoteMode mode);
void write_json_waveform(std::string& out, Waveform waveform);

// --- Readers: each reads one value (whitespace may come first) and leaves
// the reader just after it.
std::vector<InstrumentBank> read_json_instrument_bank(JsonReader& reader);
Track read_json_track(JsonReader& reader);
ProjectData read_json_project_data(JsonReader& reader);
Instrument read_json_instrument(JsonReader& reader);
Oscillator read_json_oscillator(JsonReader& reader);
NoteMode read_json_note_mode(JsonReader& reader);
Waveform read_json_waveform(JsonReader& reader);

// --- Key lookups: the index of the field with exactly this name (0 for the
// first in declaration order), or nothing for a key the record does not have.
std::optional<int> json_key_project_data(std::string_view key);
std::optional<int> json_key_track(std::string_view key);
std::optional<int> json_key_instrument(std::string_view key);
std::optional<int> json_key_oscillator(std::string_view key);

// --- Variant lookups: the variant with exactly this name, or nothing.
std::optional<NoteMode> json_variant_note_mode(std::string_view name);
std::optional<Waveform> json_variant_waveform(std::string_view name);

// --- What a message says was expected: the record, and the record as an
// array that ended too early.
inline constexpr std::string_view json_expecting_project_data = "struct ProjectData";
inline constexpr std::string_view json_expecting_project_data_array = "struct ProjectData with 7 elements";
inline constexpr std::string_view json_expecting_track = "struct Track";
inline constexpr std::string_view json_expecting_track_array = "struct Track with 4 elements";
inline constexpr std::string_view json_expecting_instrument = "struct Instrument";
inline constexpr std::string_view json_expecting_instrument_array = "struct Instrument with 22 elements";
inline constexpr std::string_view json_expecting_oscillator = "struct Oscillator";
inline constexpr std::string_view json_expecting_oscillator_array = "struct Oscillator with 8 elements";
