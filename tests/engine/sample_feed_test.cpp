#include "engine/sample_feed.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/player_test_util.h"

namespace {

// Both ends of a hand-over with blocks of `capacity` samples and a feed on the
// read end.
struct HandOver {
  TripleBufferWriter<SampleBlock> writer;
  SampleFeed feed;
  std::shared_ptr<std::atomic<bool>> render_request = std::make_shared<std::atomic<bool>>(false);

  HandOver(uint64_t capacity, uint8_t channels) {
    auto [w, r] = make_triple_buffer(SampleBlock{std::vector<float>(capacity, 0.0f), 0});
    writer = std::move(w);
    feed = make_sample_feed(std::move(r), render_request, channels);
  }

  // Publishes a block of `count` samples whose sample i is base + i.
  void publish(uint64_t count, float base) {
    SampleBlock& block = writer.write_buffer();
    for (uint64_t i = 0; i < count; ++i) block.samples[i] = base + static_cast<float>(i);
    block.count = count;
    writer.publish();
  }
};

TEST(SampleConversion, FormatsSaturate) {
  struct Case {
    float s;
    uint16_t u16;
    int16_t i16;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{0.0f, 32767, 0}, Case{1.0f, 65535, 32767}, Case{-1.000030517578125f, 0, -32768},
                       Case{-1.0f, 0, -32767}, Case{0.5f, 49151, 16383}, Case{-0.5f, 16383, -16383},
                       Case{2.0f, 65535, 32767}, Case{-3.0f, 0, -32768}, Case{nan, 0, 0}}) {
    EXPECT_EQ(sample_to_u16(c.s), c.u16) << c.s;
    EXPECT_EQ(sample_to_i16(c.s), c.i16) << c.s;
  }
}

TEST(SampleFeed, TwoChannelsGetEverySampleOfAFrame) {
  HandOver h(16, 2);
  h.publish(3, 10.0f);
  std::vector<float> out(8);
  audio_callback(h.feed, out.data(), out.size(), SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{10, 10, 11, 11, 12, 12, 10, 10}));  // then the block again
}

TEST(SampleFeed, OneChannelGivesTheNextSampleEachCall) {
  HandOver h(16, 1);
  h.publish(3, 10.0f);
  h.publish(3, 0.25f);
  std::vector<int16_t> out(4);
  audio_callback(h.feed, out.data(), out.size(), SampleFormat::I16);
  // The newest block only: 0.25, 1.25 (saturates), 2.25, then 0.25 again.
  EXPECT_EQ(out, (std::vector<int16_t>{8191, 32767, 32767, 8191}));
}

TEST(SampleFeed, UnsignedSixteenBitBuffer) {
  HandOver h(4, 2);
  h.publish(2, -1.0f);  // -1.0, 0.0
  std::vector<uint16_t> out(4);
  audio_callback(h.feed, out.data(), out.size(), SampleFormat::U16);
  EXPECT_EQ(out, (std::vector<uint16_t>{0, 0, 32767, 32767}));
}

TEST(SampleFeed, BlockOf8820PlaysEachIndexOncePerChannel) {
  HandOver h(8820 + 881, 2);
  h.publish(8820, 0.0f);
  std::vector<float> out(2 * 8820 + 2);
  h.render_request->store(false);
  audio_callback(h.feed, out.data(), out.size(), SampleFormat::F32);
  for (size_t i = 0; i < 8820; ++i) {
    ASSERT_EQ(out[2 * i], static_cast<float>(i));
    ASSERT_EQ(out[2 * i + 1], static_cast<float>(i));
  }
  EXPECT_EQ(out[2 * 8820], 0.0f);  // the next block start
  EXPECT_TRUE(h.render_request->load());
}

TEST(SampleFeed, LateMainLoopReplaysTheBlockAndAsksAgain) {
  HandOver h(16, 1);
  h.publish(4, 0.0f);
  std::vector<float> out(4);
  audio_callback(h.feed, out.data(), 4, SampleFormat::F32);
  EXPECT_TRUE(h.render_request->load());
  h.render_request->store(false);  // the main loop took the request but has not published yet
  audio_callback(h.feed, out.data(), 4, SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{0, 1, 2, 3}));
  EXPECT_TRUE(h.render_request->load());
  h.publish(2, 100.0f);
  audio_callback(h.feed, out.data(), 4, SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{100, 101, 100, 101}));
}

TEST(SampleFeed, ABlockChangesOnlyAtABlockStart) {
  HandOver h(16, 1);
  h.publish(4, 0.0f);
  std::vector<float> out(2);
  audio_callback(h.feed, out.data(), 2, SampleFormat::F32);
  h.publish(4, 50.0f);
  audio_callback(h.feed, out.data(), 2, SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{2, 3}));
  audio_callback(h.feed, out.data(), 2, SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{50, 51}));
}

TEST(SampleFeed, BlockPublishedInsideAFrameWaitsForTheNextBlockStart) {
  HandOver h(16, 2);
  h.publish(2, 10.0f);
  EXPECT_EQ(h.feed.next_sample(), 10.0f);  // first channel of frame 0
  h.publish(2, 20.0f);
  h.render_request->store(false);
  EXPECT_EQ(h.feed.next_sample(), 10.0f);  // its second channel: same block
  EXPECT_FALSE(h.render_request->load());  // and no second block start
  std::vector<float> out(4);
  audio_callback(h.feed, out.data(), 4, SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{11, 11, 20, 20}));
}

TEST(SampleFeed, EmptyBlockPlaysItsFirstSlot) {
  HandOver h(4, 1);
  h.publish(0, 9.0f);
  std::vector<float> out(3);
  audio_callback(h.feed, out.data(), 3, SampleFormat::F32);
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0}));
}

// A test player whose blocks go to `feed`.
std::unique_ptr<SidPlayer> player_feeding(SampleFeed& feed) {
  auto p = make_test_player(44100, 0.2, 1);
  auto [writer, reader] = make_triple_buffer(SampleBlock{std::vector<float>(p->block_capacity, 0.0f), 0});
  p->block_writer = std::move(writer);
  feed = make_sample_feed(std::move(reader), p->render_request, p->channels);
  return p;
}

TEST(ServeRenderRequest, RendersOnlyWhenAskedAndPublishesTheCount) {
  SampleFeed feed;
  auto p = player_feeding(feed);
  EXPECT_FALSE(serve_render_request(*p));
  feed.next_sample();  // a block start: nothing published yet, and a request
  EXPECT_EQ(feed.last_index, 0u);
  EXPECT_TRUE(serve_render_request(*p));
  EXPECT_FALSE(p->render_request->load());
  feed.next_sample();  // the next block start, as the empty block played out
  EXPECT_GE(feed.last_index + 1, 8820u);
  EXPECT_LE(feed.last_index + 1, 8874u);
}

TEST(ServeRenderRequest, FirstBlockPlaysInFull) {
  // What start_audio does before the stream runs: render and publish, the
  // count with the block. The feed's first block start then plays all of it.
  SampleFeed feed;
  auto p = player_feeding(feed);
  const uint64_t n = p->render_block();
  feed.next_sample();
  EXPECT_EQ(feed.last_index, n - 1);
  EXPECT_TRUE(p->render_request->load());
}

}  // namespace
