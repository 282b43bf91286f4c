/*
 * Packs and unpacks fuzz inputs and turns one into a project. decode_fuzz_input splits the bytes
 * into a reader, two flags and the text; read_fuzz_input lets that reader replace its part of a
 * base project, then checks the settings. The base comes by value, so the caller's own project
 * stays unchanged.
 */
#include "project_files_input.h"

#include "project/json_reader.h"
#include "project/project_json.h"

namespace {

// Reads `text` with `read` as a whole file into `out`; false when it is refused.
template <class T, class Read>
bool read_into(std::string_view text, Read read, T& out) {
  JsonReader reader(text);
  auto result = json_read_whole(reader, read);
  if (!result.value) return false;
  // Reached only once the whole text is accepted, so a refused one leaves out as it was.
  out = std::move(*result.value);
  return true;
}

constexpr uint8_t READER_BITS = 0x3F;

}  // namespace

std::string encode_fuzz_input(FuzzReader reader, uint8_t flags, std::string_view text) {
  std::string bytes(1, static_cast<char>(static_cast<uint8_t>(reader) | flags));
  bytes += text;
  return bytes;
}

std::optional<FuzzInput> decode_fuzz_input(const uint8_t* data, size_t size) {
  if (size == 0) return std::nullopt;
  FuzzInput input;
  // The modulo gives every first byte a reader: 0x47 masks to 7, and 7 % 5 = 2 is Project, with
  // bit 6 asking for the preview.
  input.reader = static_cast<FuzzReader>((data[0] & READER_BITS) % FUZZ_READERS);
  input.song_mode = data[0] & FUZZ_SONG_MODE;
  input.preview = data[0] & FUZZ_PREVIEW;
  // A view, not a copy: the caller's bytes must outlive the input. A single byte gives an empty
  // text.
  input.text = std::string_view(reinterpret_cast<const char*>(data + 1), size - 1);
  return input;
}

LoadedProject project_of(const SidPlayer& player) {
  return LoadedProject{player.instruments, player.track, project_data_of(player)};
}

bool same_project(const LoadedProject& a, const LoadedProject& b) {
  return a.instruments == b.instruments && a.track == b.track && a.data == b.data;
}

std::optional<LoadedProject> read_fuzz_input(const FuzzInput& input, LoadedProject base) {
  bool accepted = false;
  switch (input.reader) {
    case FuzzReader::Bank:
      accepted = read_into(input.text, read_json_instrument_bank, base.instruments);
      break;
    case FuzzReader::Track:
      accepted = read_into(input.text, read_json_track, base.track);
      break;
    case FuzzReader::Project:
      accepted = read_into(input.text, read_json_project_data, base.data);
      break;
    case FuzzReader::OneInstrument:
      accepted = !base.instruments.empty() && read_into(input.text, read_json_instrument, base.instruments[0][0]);
      break;
    case FuzzReader::OneOscillator:
      accepted = !base.instruments.empty() &&
                 read_into(input.text, read_json_oscillator, base.instruments[0][0].oscillators[0]);
      break;
  }
  // The settings are checked whichever reader ran, but only after it accepted its text.
  if (!accepted || check_project_data(base.data, PROJECT_FILE)) return std::nullopt;
  return base;
}
