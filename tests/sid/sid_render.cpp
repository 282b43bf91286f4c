// sid-render: renders a SID register-write log to a 16-bit mono WAV file
// with our emulator, for listening, golden-audio tests and comparing chip
// models and sampling methods.
//
// Log lines: `<tick> <reg> <value> [<reg> <value> ...]`, ticks never
// decreasing; `ticks_per_frame N` (1..32) before the first tick line; `#` or
// `;` start a comment. Numbers are decimal, `0x..` or `$..` hexadecimal.
// Tick k starts at chip cycle k x C, C = 985248 / (N x 50.12454212)
// truncated, and its writes are applied there in the order given.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "sid/registers.h"
#include "sid/sid.h"

namespace {

constexpr double kPalClock = PAL_CLOCK_HZ;
constexpr double kFrameRate = 50.12454212;

// Writes due at one tick, kept in the order of the log line. Two lines with the same tick give two
// entries, and no cycles run between them.
struct TickWrites {
  uint64_t tick;
  std::vector<SidRegisterWrite> writes;
};

// A parsed log. Its ticks never decrease, which the render loop in main relies on when it
// subtracts cycle positions as unsigned numbers.
struct Log {
  uint32_t ticks_per_frame = 1;
  std::vector<TickWrites> ticks;
};

struct LogError {
  // Counted from 1, with blank and comment lines included, so it matches what an editor shows.
  size_t line;
  std::string what;
};

// A number in decimal, 0x.. or $.. hexadecimal, at most `max`.
std::optional<uint64_t> parse_number(const std::string& text, uint64_t max) {
  // The prefix only picks the base. A sign, a stray character or a prefix with no digits after it
  // gives nullopt, and `max` must be at least 15 so that `max - d` below cannot wrap.
  std::string digits = text;
  int base = 10;
  if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) {
    digits = digits.substr(2);
    base = 16;
  } else if (digits.rfind("$", 0) == 0) {
    digits = digits.substr(1);
    base = 16;
  }
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    // Tests before multiplying, so the value can neither pass `max` nor overflow. With max 1000,
    // the last digit of "1001" meets value 100 against (1000 - 1) / 10 = 99 and fails, while
    // "1000" meets 100 against 100 and passes.
    if (value > (max - d) / base) return std::nullopt;
    value = value * base + d;
  }
  return value;
}

// Reads line by line and stops at the first error, so the result is either a whole log or one
// message with its line number.
std::variant<Log, LogError> parse_log(std::istream& in) {
  Log log;
  std::string line;
  for (size_t number = 1; std::getline(in, line); ++number) {
    const size_t comment = line.find_first_of("#;");
    if (comment != std::string::npos) line.resize(comment);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == "ticks_per_frame") {
      const auto n = w.size() == 2 ? parse_number(w[1], 1000) : std::nullopt;
      if (!n || *n < 1 || *n > 32) return LogError{number, "ticks_per_frame takes one number from 1 to 32"};
      // One tick length holds for the whole log, so it cannot change once a tick is stored. Before
      // that, a repeated setting replaces the earlier one.
      if (!log.ticks.empty()) return LogError{number, "ticks_per_frame must come before the first tick"};
      log.ticks_per_frame = uint32_t(*n);
      continue;
    }
    // A tick plus whole register and value pairs makes an odd count: 3, 5, 7 words.
    if (w.size() < 3 || w.size() % 2 == 0)
      return LogError{number, "expected <tick> <reg> <value> [<reg> <value> ...]"};
    const auto tick = parse_number(w[0], UINT32_MAX);
    if (!tick) return LogError{number, "bad tick '" + w[0] + "'"};
    // An equal tick passes; only a step back is refused.
    if (!log.ticks.empty() && *tick < log.ticks.back().tick)
      return LogError{number, "tick " + std::to_string(*tick) + " comes after tick " +
                                  std::to_string(log.ticks.back().tick)};
    TickWrites t{*tick, {}};
    for (size_t i = 1; i < w.size(); i += 2) {
      // Parsed with a wide limit so that a well-formed number out of range gets its own message:
      // 300 is reported as above 255, not as a bad value.
      const auto reg = parse_number(w[i], UINT32_MAX);
      const auto value = parse_number(w[i + 1], UINT32_MAX);
      if (!reg) return LogError{number, "bad register '" + w[i] + "'"};
      if (!value) return LogError{number, "bad value '" + w[i + 1] + "'"};
      if (*reg >= REGISTER_COUNT)
        return LogError{
            number, "register " + std::to_string(*reg) + " is above " + std::to_string(REGISTER_COUNT - 1)};
      if (*value > 255) return LogError{number, "value " + std::to_string(*value) + " is above 255"};
      t.writes.push_back({uint8_t(*reg), uint8_t(*value)});
    }
    log.ticks.push_back(std::move(t));
  }
  return log;
}

// Appends the low `bytes` bytes of the value, lowest first, whatever the host's byte order: 44100
// (0xAC44) in 4 bytes becomes 44 AC 00 00. `bytes` is at most 4, the width of the value.
void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate) {
  const uint32_t data_bytes = uint32_t(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8-byte head: 36 is the rest of the 44-byte header.
  put_le(out, 36 + data_bytes, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, 1, 2);  // mono
  put_le(out, rate, 4);
  put_le(out, rate * 2, 4);
  put_le(out, 2, 2);
  put_le(out, 16, 2);
  out += "data";
  put_le(out, data_bytes, 4);
  for (int16_t s : samples) put_le(out, uint16_t(s), 2);
  // Binary mode keeps bytes equal to a newline from being translated on Windows. If the open
  // fails, the write does nothing and the stream's state returns false.
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), std::streamsize(out.size()));
  return bool(file);
}

// Runs the chip `cycles` cycles, appending its samples.
void run(Sid& chip, uint64_t cycles, std::vector<int16_t>& out) {
  int16_t buf[4096];
  while (cycles > 0) {
    // The chip is clocked with a 32-bit count, so a 64-bit span is cut up: 2,500,000 cycles run as
    // 1,000,000, 1,000,000 and 500,000.
    const uint32_t chunk = cycles > 1000000 ? 1000000 : uint32_t(cycles);
    uint32_t left = chunk;
    while (left > 0) {
      // A call gets room for one buffer of samples; the cycles it reports as left go into the next
      // call until the chunk is used up.
      const SidClockResult r = sid_clock(chip, left, buf, 4096, 1);
      out.insert(out.end(), buf, buf + r.samples);
      left = r.cycles_left;
    }
    cycles -= chunk;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders a SID register-write log to a 16-bit mono WAV file."};
  std::string log_path, out_path, model = "6581", sampling = "resample", external_filter = "on";
  uint32_t rate = 44100;
  // Zero means no length was given; the option itself accepts only positive numbers.
  double length = 0.0;
  bool no_filter = false;
  app.add_option("LOG", log_path, "Register-write log")->required();
  app.add_option("-o,--output", out_path, "WAV file to write")->required();
  app.add_option("--model", model, "Chip model: 6581 or 8580")->check(CLI::IsMember({"6581", "8580"}));
  app.add_option("--sampling", sampling, "fast, interpolate, resample or resample_fast")
      ->check(CLI::IsMember({"fast", "interpolate", "resample", "resample_fast"}));
  app.add_option("--rate", rate, "Sample rate in Hz")->check(CLI::Range(8000u, 192000u));
  app.add_option("--length", length, "Seconds to render (default: last tick + 1 s)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--no-filter", no_filter, "Route every voice around the filter");
  app.add_option("--external-filter", external_filter,
                 "The board's output stage: on, or off as the program plays (default: on)")
      ->check(CLI::IsMember({"on", "off"}));
  // Returns from main here on a bad option or after printing the help.
  CLI11_PARSE(app, argc, argv);

  std::ifstream file(log_path);
  if (!file) {
    std::cerr << "sid-render: cannot open " << log_path << "\n";
    return 1;
  }
  auto parsed = parse_log(file);
  if (const LogError* e = std::get_if<LogError>(&parsed)) {
    std::cerr << "sid-render: " << log_path << ":" << e->line << ": " << e->what << "\n";
    return 1;
  }
  // Refers into `parsed`, which must stay alive and unchanged while the log is rendered.
  const Log& log = std::get<Log>(parsed);

  // Whole cycles per tick: 19656 at one tick per frame, and 614 (from 614.25) at 32.
  const uint64_t tick_cycles = uint64_t(kPalClock / (log.ticks_per_frame * kFrameRate));
  const uint64_t last_tick = log.ticks.empty() ? 0 : log.ticks.back().tick;
  // An empty log has last tick 0 and so renders one second.
  const uint64_t total =
      length > 0.0 ? uint64_t(length * kPalClock) : last_tick * tick_cycles + uint64_t(kPalClock);

  // The option check has already limited the names, so the last branch can only be resample_fast.
  const SidSampling method = sampling == "fast"          ? SidSampling::Fast
                             : sampling == "interpolate" ? SidSampling::Interpolate
                             : sampling == "resample"    ? SidSampling::Resample
                                                         : SidSampling::ResampleFast;
  Sid chip = sid_new(model == "8580" ? SidModel::Mos8580 : SidModel::Mos6581);
  sid_set_sampling(chip, method, kPalClock, rate);
  if (no_filter) sid_enable_filter(chip, false);
  if (external_filter == "off") sid_enable_external_filter(chip, false);

  std::vector<int16_t> samples;
  uint64_t now = 0;
  for (const TickWrites& t : log.ticks) {
    const uint64_t at = t.tick * tick_cycles;
    // Ticks are sorted, so all later ones lie past the end too. Stopping here also keeps `now`
    // below `total`, so the subtraction after the loop cannot wrap.
    if (at >= total) break;
    // Brings the chip up to the tick before its writes are applied; for a repeated tick the span
    // is 0 and nothing runs.
    run(chip, at - now, samples);
    now = at;
    for (const SidRegisterWrite& w : t.writes) sid_write(chip, w.reg, w.value);
  }
  // Plays on after the last applied write up to the full length.
  run(chip, total - now, samples);

  if (!write_wav(out_path, samples, rate)) {
    std::cerr << "sid-render: cannot write " << out_path << "\n";
    return 1;
  }
  return 0;
}
