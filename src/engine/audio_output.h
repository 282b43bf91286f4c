#pragma once
// The audio output as the sound engine sees it: device, formats and one output
// stream. Declared here, implemented by a platform backend above the engine
// (src/app/audio_output_sdl.cpp), so the engine itself never includes SDL.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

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

// The default output device, or none.
std::optional<AudioDevice> audio_default_output_device();
// The device's supported output formats, or the platform's error text.
std::variant<std::vector<SupportedFormat>, std::string> audio_supported_formats(const AudioDevice& device);
