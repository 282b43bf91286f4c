#pragma once
// The output device and the format a player is built with: the default
// device in its first supported format, at that format's highest sample rate.

#include <string>
#include <variant>
#include <vector>

#include "engine/audio_output.h"

struct AudioOutputChoice {
  AudioDevice device;
  AudioFormat format;
};

// The output's default device in its first supported format, at that
// format's highest sample rate. Throws StartupError.
AudioOutputChoice choose_default_output(const AudioOutput& output);
// The choice from a device's answer to the format query. Throws StartupError.
AudioOutputChoice choose_output(const AudioDevice& device,
                                const std::variant<std::vector<SupportedFormat>, std::string>& formats);
