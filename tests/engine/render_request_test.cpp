// The render request between the audio thread, which raises it at every
// block start, and the main loop, which serves it: a raise must never be lost,
// even one that falls while the main loop renders.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "engine/sample_feed.h"

namespace {

TEST(RenderRequest, ARaiseWhileTheBlockRendersIsServedOnTheNextPass) {
  std::atomic<bool> request{true};
  std::latch rendering(1);  // the main loop is inside its render
  std::latch raised(1);     // the audio thread has raised the request again
  std::thread audio([&] {
    rendering.wait();
    request.store(true, std::memory_order_relaxed);
    raised.count_down();
  });

  int renders = 0;
  // The first render waits until the audio thread's block start has come.
  const auto render = [&] {
    if (++renders == 1) {
      rendering.count_down();
      raised.wait();
    }
  };
  EXPECT_TRUE(serve_request(request, render));
  audio.join();
  EXPECT_TRUE(request.load()) << "the raise during the render was cleared unseen";
  EXPECT_TRUE(serve_request(request, render));
  EXPECT_FALSE(serve_request(request, render));
  EXPECT_EQ(renders, 2);
}

}  // namespace
