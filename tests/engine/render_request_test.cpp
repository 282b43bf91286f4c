// The render request between the audio thread, which raises it at every
// block start, and the main loop, which serves it: a raise must never be lost,
// even one that falls while the main loop renders.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/sample_feed.h"

namespace {

// A one-way signal between two threads. Not std::latch: its wait, on a
// platform without a futex (MinGW-w64's libstdc++ 12), can miss the wake-up
// and block for good; this one only spins on the flag.
class Signal {
 public:
  void raise() { raised_.store(true, std::memory_order_release); }
  void await() const {
    while (!raised_.load(std::memory_order_acquire)) std::this_thread::yield();
  }

 private:
  std::atomic<bool> raised_{false};
};

TEST(RenderRequest, ARaiseWhileTheBlockRendersIsServedOnTheNextPass) {
  std::atomic<bool> request{true};
  Signal rendering;  // the main loop is inside its render
  Signal raised;     // the audio thread has raised the request again
  std::thread audio([&] {
    rendering.await();
    request.store(true, std::memory_order_relaxed);
    raised.raise();
  });

  int renders = 0;
  // The first render waits until the audio thread's block start has come.
  const auto render = [&] {
    if (++renders == 1) {
      rendering.raise();
      raised.await();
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
