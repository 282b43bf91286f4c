/*
 * Drives the writer and reader ends from one thread: published values reach the reader only when
 * take_newest() runs, and its result tells whether anything newer was waiting.
 */
#include "engine/triple_buffer.h"

#include <gtest/gtest.h>

namespace {

TEST(TripleBuffer, ReaderSeesTheNewestPublishedValue) {
  auto [writer, reader] = make_triple_buffer(0);
  // The starting value can be read at once but does not count as news.
  EXPECT_FALSE(reader.take_newest());
  EXPECT_EQ(reader.read_buffer(), 0);

  writer.write_buffer() = 1;
  writer.publish();
  writer.write_buffer() = 2;
  writer.publish();
  EXPECT_TRUE(reader.take_newest());
  EXPECT_EQ(reader.read_buffer(), 2);  // 1 was overtaken
  // Nothing new: the reader keeps its buffer.
  EXPECT_FALSE(reader.take_newest());
  EXPECT_EQ(reader.read_buffer(), 2);
}

TEST(TripleBuffer, WriterNeverWritesTheReadersBuffer) {
  auto [writer, reader] = make_triple_buffer(-1);
  for (int i = 0; i < 20; ++i) {
    writer.write_buffer() = i;
    writer.publish();
    // Takes fall at i = 0, 3, 6 and so on, so up to three publishes pass between them; the take at
    // 3 skips 1 and 2.
    if (i % 3 == 0) {
      ASSERT_TRUE(reader.take_newest());
      ASSERT_EQ(reader.read_buffer(), i);
    }
    // The slot the writer fills next is never the one being read.
    ASSERT_NE(&writer.write_buffer(), &reader.read_buffer());
  }
}

TEST(TripleBuffer, EndsAreEmptyUntilMade) {
  TripleBufferWriter<int> writer;
  TripleBufferReader<int> reader;
  EXPECT_FALSE(writer.valid());
  EXPECT_FALSE(reader.valid());
  auto ends = make_triple_buffer(5);
  EXPECT_TRUE(ends.first.valid());
  EXPECT_TRUE(ends.second.valid());
}

}  // namespace
