#include "engine/sample_feed.h"

#include <algorithm>

#include "engine/saturate.h"

SampleFeed make_sample_feed(TripleBufferReader<SampleBlock> reader,
                            std::shared_ptr<std::atomic<bool>> render_request, uint8_t channels) {
  SampleFeed feed;
  feed.block_reader = std::move(reader);
  feed.render_request = std::move(render_request);
  feed.channels = channels;
  return feed;
}

float SampleFeed::next_sample() {
  // A block starts with the first channel of its first frame only: taking a
  // newer block on a later channel would split that frame between two blocks.
  if (position == 0 && repeat == 0) {
    block_reader.take_newest();
    const SampleBlock& block = block_reader.read_buffer();
    const uint64_t count = std::min<uint64_t>(block.count, block.samples.size());
    last_index = count == 0 ? 0 : count - 1;
    render_request->store(true, std::memory_order_relaxed);
  }
  const std::vector<float>& samples = block_reader.read_buffer().samples;
  const float s = samples.empty() ? 0.0f : samples[position];
  ++repeat;
  // ">=" rather than "==": a channel count of 0 plays like 1.
  if (repeat >= channels) {
    repeat = 0;
    position = position < last_index ? position + 1 : 0;
  }
  return s;
}

uint16_t sample_to_u16(float s) {
  const float v = (s * 0.5f + 0.5f) * 65535.0f;
  return saturating_cast<uint16_t>(static_cast<double>(v));
}

int16_t sample_to_i16(float s) {
  const float v = s * 32767.0f;
  return saturating_cast<int16_t>(static_cast<double>(v));
}

void audio_callback(SampleFeed& feed, void* buffer, uint64_t slots, SampleFormat format) {
  switch (format) {
    case SampleFormat::U16: {
      auto* out = static_cast<uint16_t*>(buffer);
      for (uint64_t i = 0; i < slots; ++i) out[i] = sample_to_u16(feed.next_sample());
      break;
    }
    case SampleFormat::I16: {
      auto* out = static_cast<int16_t*>(buffer);
      for (uint64_t i = 0; i < slots; ++i) out[i] = sample_to_i16(feed.next_sample());
      break;
    }
    case SampleFormat::F32: {
      auto* out = static_cast<float*>(buffer);
      for (uint64_t i = 0; i < slots; ++i) out[i] = feed.next_sample();
      break;
    }
  }
}

bool serve_render_request(SidPlayer& player) {
  return serve_request(*player.render_request, [&] { player.render_block(); });
}
