#include "engine/sid_player.h"

// Kept apart from the rest of the player, so that only programs and tests
// that build a player on the default device need the platform's audio output.

AudioOutputChoice choose_default_output() {
  std::optional<AudioDevice> device = audio_default_output_device();
  if (!device) throw StartupError("Failed to get default output device");
  return choose_output(*device, audio_supported_formats(*device));
}

SidPlayer::SidPlayer(uint8_t sidmodel, uint8_t resampling, bool filter, double buffer_seconds)
    : SidPlayer(choose_default_output(), sidmodel, resampling, filter, buffer_seconds) {}
