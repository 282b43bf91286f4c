#pragma once
// The audio output as the sound engine sees it: device, formats and one output
// stream. A platform backend (src/platform/sdl/) fills in an AudioOutput and
// the program hands it to the player, so the engine never includes, calls or
// links a platform's audio; tests hand in one of their own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Native byte order, interleaved frame by frame (one slot per channel).
enum class SampleFormat : uint8_t { I16, U16, F32 };

// What the stream is built with.
struct AudioFormat {
  uint32_t sample_rate = 0;
  uint16_t channels = 0;
  SampleFormat sample_format = SampleFormat::F32;
  bool operator==(const AudioFormat&) const = default;
};

// One entry of a device's list of supported output formats.
struct SupportedFormat {
  uint32_t min_sample_rate = 0;
  uint32_t max_sample_rate = 0;
  uint16_t channels = 0;
  SampleFormat sample_format = SampleFormat::F32;
};

struct AudioDevice {
  std::string name;  // empty: the system's default output device
};

// An open output stream, named by the platform's id (0: none).
struct AudioStream {
  uint32_t id = 0;
};

// Fills one device buffer of `bytes` bytes with samples in the stream's
// format. Called on the platform's own audio thread, never concurrently with
// itself; must not block.
using AudioFill = void (*)(void* user, uint8_t* buffer, int bytes);

// One platform's audio output: a record of plain functions, one constant
// record per backend.
struct AudioOutput {
  // The default output device, or none.
  std::optional<AudioDevice> (*default_output_device)();
  // The device's supported output formats, or the platform's error text.
  std::variant<std::vector<SupportedFormat>, std::string> (*supported_formats)(const AudioDevice& device);
  // Opens an output stream on `device` in exactly `format` (no conversion
  // allowed), bound to `fill` with `user`; it stays silent until played.
  // Gives the platform's error text on failure.
  std::variant<AudioStream, std::string> (*build_output_stream)(const AudioDevice& device,
                                                                const AudioFormat& format, AudioFill fill,
                                                                void* user);
  // Starts the stream's callbacks; the platform's error text on failure.
  std::optional<std::string> (*play_stream)(AudioStream stream);
  // Stops and closes the stream; returns only once no callback runs any more.
  void (*close_stream)(AudioStream stream);
};
