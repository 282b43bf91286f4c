// The main thread's and the audio thread's ends of the hand-over, run against
// each other as fast as they go; meant for ThreadSanitizer.
//
// Each test runs until it has seen all it wants, however long a busy machine
// makes that take. It fails when the hand-over stops moving, not when it is
// slow.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <stop_token>
#include <thread>

#include "engine/sample_feed.h"

namespace {

constexpr uint64_t BLOCK_SIZE = 200;
constexpr uint64_t CAPACITY = BLOCK_SIZE + 64;

// A new block takes microseconds when both ends have a core; when they share
// one with other work, each waits at most a few of the scheduler's time
// slices (milliseconds, many more under ThreadSanitizer) for its turn. No new
// block for this long is no such wait but a hand-over that has stopped.
constexpr auto STALL_LIMIT = std::chrono::seconds(10);

// Tells when a count of new blocks has not grown for STALL_LIMIT.
class StallWatch {
 public:
  bool stalled(uint64_t count) {
    const auto now = std::chrono::steady_clock::now();
    if (count != count_) {
      count_ = count;
      moved_ = now;
    }
    return now - moved_ > STALL_LIMIT;
  }

 private:
  uint64_t count_ = 0;
  std::chrono::steady_clock::time_point moved_ = std::chrono::steady_clock::now();
};

// Block k is tagged 1..999 (0 is the initial, empty block); its length
// follows from its tag, so a reader can tell a block paired with a wrong count.
float tag_of(uint64_t k) { return static_cast<float>(1 + k % 999); }
uint64_t count_of(float tag) { return BLOCK_SIZE + static_cast<uint64_t>(tag) % 64; }

// Renders block k into the write buffer: sample i is tag + i / 1024 (exact).
void render(TripleBufferWriter<SampleBlock>& writer, uint64_t k) {
  SampleBlock& block = writer.write_buffer();
  const float tag = tag_of(k);
  block.count = count_of(tag);
  for (uint64_t i = 0; i < block.count; ++i) block.samples[i] = tag + static_cast<float>(i) / 1024.0f;
  writer.publish();
}

// The main thread runs in a std::jthread: however a test ends, even by a
// failed ASSERT inside its loop, the thread is told to stop and joined.

TEST(HandOverStress, ReaderOnlyEverSeesWholeBlocks) {
  auto [writer, reader] = make_triple_buffer(SampleBlock{std::vector<float>(CAPACITY, 0.0f), 0});
  std::jthread main_thread([w = std::move(writer)](std::stop_token stop) mutable {
    for (uint64_t k = 1; !stop.stop_requested(); ++k) {
      render(w, k);
      // Lets a reader that shares this core see the block.
      std::this_thread::yield();
    }
  });

  constexpr uint64_t WANTED = 5000;
  uint64_t fresh = 0;
  StallWatch watch;
  while (fresh < WANTED) {
    if (reader.take_newest()) {
      ++fresh;
    } else {
      // Nothing new: the writer needs the core. On a machine with fewer free
      // cores than threads, spinning on only gets a block per time slice.
      std::this_thread::yield();
    }
    ASSERT_FALSE(watch.stalled(fresh))
        << "no new block for " << STALL_LIMIT.count() << " s after " << fresh << " of " << WANTED;
    const SampleBlock& block = reader.read_buffer();
    const float tag = block.samples[0];
    if (tag == 0.0f) {
      ASSERT_EQ(block.count, 0u);
      continue;
    }
    ASSERT_EQ(block.count, count_of(tag));
    for (uint64_t i = 0; i < block.count; ++i) {
      ASSERT_EQ(block.samples[i], tag + static_cast<float>(i) / 1024.0f);
    }
  }
}

TEST(HandOverStress, FeedPlaysEachBlockWholeWhileTheMainLoopRenders) {
  auto [writer, reader] = make_triple_buffer(SampleBlock{std::vector<float>(CAPACITY, 0.0f), 0});
  auto render_request = std::make_shared<std::atomic<bool>>(false);

  // The main loop: when asked (and every seventh block unasked), takes the
  // request and renders.
  std::jthread main_loop([render_request, w = std::move(writer)](std::stop_token stop) mutable {
    for (uint64_t k = 1; !stop.stop_requested(); ++k) {
      render_request->store(false, std::memory_order_relaxed);
      render(w, k);
      while (k % 7 != 0 && !render_request->load(std::memory_order_relaxed) && !stop.stop_requested()) {
        std::this_thread::yield();
      }
    }
  });

  // The audio thread: two channels, device buffers of 48 frames, until it
  // has played 1000 new blocks whole. A block played again because none was
  // new is no progress: a main loop that stopped rendering would make a
  // count of played blocks grow all the same.
  SampleFeed feed = make_sample_feed(std::move(reader), render_request, 2);
  std::vector<float> out(96);
  float previous_tag = -1.0f;
  uint64_t previous_index = 0;
  constexpr uint64_t WANTED = 1000;
  uint64_t fresh = 0;
  StallWatch watch;
  while (fresh < WANTED) {
    audio_callback(feed, out.data(), out.size(), SampleFormat::F32);
    for (size_t slot = 0; slot < out.size(); slot += 2) {
      ASSERT_EQ(out[slot], out[slot + 1]);  // every channel of a frame
      const float tag = std::floor(out[slot]);
      const auto index = static_cast<uint64_t>((out[slot] - tag) * 1024.0f);
      if (index != 0) {  // inside a block: the next sample of the same block
        ASSERT_EQ(tag, previous_tag);
        ASSERT_EQ(index, previous_index + 1);
      } else {  // a block start: the one before played to its end
        if (previous_tag > 0.0f) {
          ASSERT_EQ(previous_index + 1, count_of(previous_tag));
        }
        if (tag > 0.0f && tag != previous_tag) ++fresh;
      }
      previous_tag = tag;
      previous_index = index;
    }
    ASSERT_FALSE(watch.stalled(fresh))
        << "no new block played for " << STALL_LIMIT.count() << " s after " << fresh << " of " << WANTED;
  }
}

}  // namespace
