#include "engine/output_choice.h"

#include "engine/startup_error.h"

AudioOutputChoice choose_default_output(const AudioOutput& output) {
  std::optional<AudioDevice> device = output.default_output_device();
  if (!device) throw StartupError("Failed to get default output device");
  return choose_output(*device, output.supported_formats(*device));
}

AudioOutputChoice choose_output(const AudioDevice& device,
                                const std::variant<std::vector<SupportedFormat>, std::string>& formats) {
  if (const std::string* error = std::get_if<std::string>(&formats)) {
    throw StartupError("error while querying formats: " + *error);
  }
  const auto& list = std::get<std::vector<SupportedFormat>>(formats);
  if (list.empty()) throw StartupError("no supported format?!");
  const SupportedFormat& first = list.front();
  return {device, AudioFormat{first.max_sample_rate, first.channels, first.sample_format}};
}
