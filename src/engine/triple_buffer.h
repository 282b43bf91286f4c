#pragma once
// Lock-free hand-over of the newest value from one writer thread to one reader
// thread. Three preallocated slots: the writer fills its own, publishes it by
// swapping it with the shared middle slot, and the reader swaps its own with
// the middle one when something new was published. Neither side ever waits,
// allocates or sees a slot the other is using.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace triple_buffer_detail {

template <class T>
struct Shared {
  explicit Shared(const T& initial) : slots{initial, initial, initial} {}
  T slots[3];
  // Index of the middle slot, plus kFresh when the writer published it after
  // the reader's last take.
  std::atomic<uint8_t> middle{1};
};

inline constexpr uint8_t kIndex = 0x3;
inline constexpr uint8_t kFresh = 0x4;

}  // namespace triple_buffer_detail

template <class T>
class TripleBufferWriter {
 public:
  TripleBufferWriter() = default;
  explicit TripleBufferWriter(std::shared_ptr<triple_buffer_detail::Shared<T>> shared)
      : shared_(std::move(shared)) {}

  bool valid() const { return shared_ != nullptr; }
  T& write_buffer() { return shared_->slots[index_]; }

  // The write buffer becomes the newest value; writing goes on in a free slot.
  void publish() {
    using namespace triple_buffer_detail;
    // Release: the reader that takes this slot sees everything written to it.
    // Acquire: the slot we get back was released by the reader's take.
    const uint8_t old =
        shared_->middle.exchange(static_cast<uint8_t>(index_ | kFresh), std::memory_order_acq_rel);
    index_ = old & kIndex;
  }

 private:
  std::shared_ptr<triple_buffer_detail::Shared<T>> shared_;
  uint8_t index_ = 0;
};

template <class T>
class TripleBufferReader {
 public:
  TripleBufferReader() = default;
  explicit TripleBufferReader(std::shared_ptr<triple_buffer_detail::Shared<T>> shared)
      : shared_(std::move(shared)) {}

  bool valid() const { return shared_ != nullptr; }
  const T& read_buffer() const { return shared_->slots[index_]; }

  // Exchanges the read buffer for the newest published one, if any was
  // published since the last take; returns whether it did.
  bool take_newest() {
    using namespace triple_buffer_detail;
    if (!(shared_->middle.load(std::memory_order_relaxed) & kFresh)) return false;
    const uint8_t old = shared_->middle.exchange(index_, std::memory_order_acq_rel);
    index_ = old & kIndex;
    return true;
  }

 private:
  std::shared_ptr<triple_buffer_detail::Shared<T>> shared_;
  uint8_t index_ = 2;
};

// Both ends of a new triple buffer whose three slots are copies of `initial`.
template <class T>
std::pair<TripleBufferWriter<T>, TripleBufferReader<T>> make_triple_buffer(const T& initial) {
  auto shared = std::make_shared<triple_buffer_detail::Shared<T>>(initial);
  return {TripleBufferWriter<T>(shared), TripleBufferReader<T>(shared)};
}
