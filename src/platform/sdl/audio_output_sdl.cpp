#include "platform/sdl/audio_output_sdl.h"

#include <SDL.h>

#include <iostream>

namespace {

std::optional<SampleFormat> sample_format(SDL_AudioFormat format) {
  switch (format) {
    case AUDIO_U16SYS:
      return SampleFormat::U16;
    case AUDIO_S16SYS:
      return SampleFormat::I16;
    case AUDIO_F32SYS:
      return SampleFormat::F32;
    default:
      return std::nullopt;
  }
}

SDL_AudioFormat sdl_format(SampleFormat format) {
  switch (format) {
    case SampleFormat::U16:
      return AUDIO_U16SYS;
    case SampleFormat::I16:
      return AUDIO_S16SYS;
    case SampleFormat::F32:
      break;
  }
  return AUDIO_F32SYS;
}

const char* device_name(const AudioDevice& device) {
  return device.name.empty() ? nullptr : device.name.c_str();
}

// Audio alone, so that a missing audio driver does not stop the video side;
// once, as SDL counts every initialisation.
bool init_audio() { return SDL_WasInit(SDL_INIT_AUDIO) || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

// Frames per device buffer: about 21 ms at 48 kHz, well below a block.
constexpr Uint16 BUFFER_FRAMES = 1024;

std::optional<AudioDevice> default_output_device() {
  if (!init_audio()) return std::nullopt;
  // -1 means the driver cannot list its devices; its default may still open.
  if (SDL_GetNumAudioDevices(0) == 0) return std::nullopt;
  return AudioDevice{};
}

std::variant<std::vector<SupportedFormat>, std::string> supported_formats(const AudioDevice& device) {
  if (!init_audio()) return std::string(SDL_GetError());
  // SDL cannot list a device's formats: open it once with float samples,
  // letting it change the rate and the channel count, and read what it gives.
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = BUFFER_FRAMES;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(device_name(device), 0, &want, &have,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) return std::string(SDL_GetError());
  SDL_CloseAudioDevice(id);
  std::vector<SupportedFormat> formats;
  if (std::optional<SampleFormat> format = sample_format(have.format); format && have.freq > 0) {
    const auto rate = static_cast<uint32_t>(have.freq);
    formats.push_back({rate, rate, have.channels, *format});
  }
  return formats;
}

std::variant<AudioStream, std::string> build_output_stream(const AudioDevice& device,
                                                           const AudioFormat& format, AudioFill fill,
                                                           void* user) {
  if (!init_audio()) return std::string(SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.sample_rate);
  want.format = sdl_format(format.sample_format);
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = BUFFER_FRAMES;
  want.callback = fill;
  want.userdata = user;
  SDL_AudioSpec have{};
  // No changes allowed: the callback writes exactly this format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(device_name(device), 0, &want, &have, 0);
  if (id == 0) return std::string(SDL_GetError());
  return AudioStream{id};
}

std::optional<std::string> play_stream(AudioStream stream) {
  SDL_PauseAudioDevice(stream.id, 0);
  if (SDL_GetAudioDeviceStatus(stream.id) != SDL_AUDIO_PLAYING) return std::string(SDL_GetError());
  return std::nullopt;
}

void close_stream(AudioStream stream) { SDL_CloseAudioDevice(stream.id); }

}  // namespace

void report_stream_error(uint32_t stream_id) {
  std::cerr << "an error occurred on stream " << stream_id << ": " << SDL_GetError() << '\n';
}

const AudioOutput& sdl_audio_output() {
  static constexpr AudioOutput output{
      .default_output_device = default_output_device,
      .supported_formats = supported_formats,
      .build_output_stream = build_output_stream,
      .play_stream = play_stream,
      .close_stream = close_stream,
  };
  return output;
}
