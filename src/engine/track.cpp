/*
 * Builds the blank song, whose zeroed order entries make all positions share sequence 0 of each
 * channel.
 */
#include "engine/track.h"

Track Track::make_default() {
  Track t;
  t.patterns.assign(SONG_POSITIONS, SongPosition{});
  t.patch_patterns.assign(SONG_POSITIONS, SongPosition{});
  const std::vector<Sequence> channel(SEQUENCES_PER_CHANNEL, Sequence(SEQUENCE_LENGTH, -1));
  t.sequences.assign(CHANNELS, channel);
  t.patches.assign(CHANNELS, channel);
  return t;
}
