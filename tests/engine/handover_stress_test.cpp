// The main thread's and the audio thread's ends of the hand-over, run against
// each other as fast as they go; meant for ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/sample_feed.h"

namespace {

constexpr uint64_t BLOCK_SIZE = 200;
constexpr uint64_t CAPACITY = BLOCK_SIZE + 64;

// Each test runs until it has seen enough, which takes milliseconds; on a
// busy machine the other thread may get little time, and only this ends a
// test short of it.
constexpr auto DEADLINE = std::chrono::seconds(60);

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

TEST(HandOverStress, ReaderOnlyEverSeesWholeBlocks) {
  auto [writer, reader] = make_triple_buffer(SampleBlock{std::vector<float>(CAPACITY, 0.0f), 0});
  std::atomic<bool> stop{false};
  std::thread main_thread([&, w = std::move(writer)]() mutable {
    for (uint64_t k = 1; !stop.load(std::memory_order_relaxed); ++k) {
      render(w, k);
      // Lets a reader that shares this core see the block.
      std::this_thread::yield();
    }
  });

  constexpr int WANTED = 5000;
  int fresh = 0;
  const auto give_up = std::chrono::steady_clock::now() + DEADLINE;
  while (fresh < WANTED && std::chrono::steady_clock::now() < give_up) {
    if (reader.take_newest()) {
      ++fresh;
    } else {
      // Nothing new: the writer needs the core. On a machine with fewer free
      // cores than threads, spinning on only gets a block per time slice.
      std::this_thread::yield();
    }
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
  stop = true;
  main_thread.join();
  // The deadline is the only time bound: a writer that stalls fails here.
  EXPECT_EQ(fresh, WANTED);
}

TEST(HandOverStress, FeedPlaysEachBlockWholeWhileTheMainLoopRenders) {
  auto [writer, reader] = make_triple_buffer(SampleBlock{std::vector<float>(CAPACITY, 0.0f), 0});
  auto render_request = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> stop{false};

  // The main loop: when asked (and every seventh block unasked), takes the
  // request and renders.
  std::thread main_loop([&, w = std::move(writer)]() mutable {
    for (uint64_t k = 1; !stop.load(std::memory_order_relaxed); ++k) {
      render_request->store(false, std::memory_order_relaxed);
      render(w, k);
      while (k % 7 != 0 && !render_request->load(std::memory_order_relaxed) &&
             !stop.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
      }
    }
  });

  // The audio thread: two channels, device buffers of 48 frames, until it
  // has played 1000 whole blocks.
  SampleFeed feed = make_sample_feed(std::move(reader), render_request, 2);
  std::vector<float> out(96);
  float previous_tag = -1.0f;
  uint64_t previous_index = 0;
  uint64_t blocks = 0;
  const auto give_up = std::chrono::steady_clock::now() + DEADLINE;
  while (blocks < 1000 && std::chrono::steady_clock::now() < give_up) {
    audio_callback(feed, out.data(), out.size(), SampleFormat::F32);
    for (size_t slot = 0; slot < out.size(); slot += 2) {
      ASSERT_EQ(out[slot], out[slot + 1]);  // every channel of a frame
      const float tag = std::floor(out[slot]);
      const auto index = static_cast<uint64_t>((out[slot] - tag) * 1024.0f);
      if (index != 0) {  // inside a block: the next sample of the same block
        ASSERT_EQ(tag, previous_tag);
        ASSERT_EQ(index, previous_index + 1);
      } else if (previous_tag > 0.0f) {  // a block start: the one before played to its end
        ASSERT_EQ(previous_index + 1, count_of(previous_tag));
        ++blocks;
      }
      previous_tag = tag;
      previous_index = index;
    }
  }
  stop = true;
  main_loop.join();
  EXPECT_GE(blocks, 1000u);
}

}  // namespace
