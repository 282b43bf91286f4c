#pragma once
// The audio thread's end of the block hand-over, and the main loop's end.
//
// The main thread renders blocks and publishes them through the triple
// buffer; the platform's audio thread plays them sample by sample through a
// SampleFeed. At every block start the feed takes the newest block (the same
// one again when none is new) and raises render_request; the main loop sees
// the flag on its next pass and renders the next block. The two threads share
// only the triple buffer, whose blocks carry their own sample counts, and the
// atomic request flag: no lock, and nothing on the audio side allocates or
// waits.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio_output.h"
#include "engine/sid_player.h"
#include "engine/triple_buffer.h"

struct SampleFeed {
  uint64_t position = 0;  // next index in `samples`; 0: the next call starts a block
  // Its read buffer is the block being played: the writer never touches it
  // until the next take, so it is played in place.
  TripleBufferReader<SampleBlock> block_reader;
  uint64_t last_index = 0;  // last index played before `position` returns to 0
  std::shared_ptr<std::atomic<bool>> render_request;
  uint8_t repeat = 0;    // how often the current sample has been given out
  uint8_t channels = 1;  // each sample is given out this many times

  // The next sample. The block's length comes with the block itself, so a
  // block can never be played with another block's count.
  float next_sample();
};

// A feed reading `reader`.
SampleFeed make_sample_feed(TripleBufferReader<SampleBlock> reader,
                            std::shared_ptr<std::atomic<bool>> render_request, uint8_t channels);

// Sample conversions of the output formats, by saturating conversion.
uint16_t sample_to_u16(float s);  // (s x 0.5 + 0.5) x 65535
int16_t sample_to_i16(float s);   // s x 32767

// Fills one device buffer of `slots` interleaved slots in `format` from the
// feed. No lock, no allocation, no system call.
void audio_callback(SampleFeed& feed, void* buffer, uint64_t slots, SampleFormat format);

// The main loop's half of the hand-over, once per pass: when the audio thread
// has asked for a block, clear the request and render (and so publish) the
// block. Returns whether it rendered.
bool serve_render_request(SidPlayer& player);

// What serve_render_request does, for any render: when `request` is raised,
// take it and call `render`. Returns whether it rendered. The request is
// taken in one exchange before rendering: clearing it after the render would
// also clear a raise that came meanwhile, and the feed would replay a block.
template <class Render>
bool serve_request(std::atomic<bool>& request, Render&& render) {
  if (!request.exchange(false, std::memory_order_relaxed)) return false;
  render();
  return true;
}
