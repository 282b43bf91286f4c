#include "app/gui/fit_text.h"

#include <cstddef>

namespace {

constexpr std::string_view ELLIPSIS = "...";

bool starts_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte after the character that starts at `at`.
size_t next_start(std::string_view text, size_t at) {
  do {
    ++at;
  } while (at < text.size() && !starts_character(text[at]));
  return at;
}

// The start of the character that ends at `at`.
size_t previous_start(std::string_view text, size_t at) {
  do {
    --at;
  } while (at > 0 && !starts_character(text[at]));
  return at;
}

// Whether the text fits, measured character by character from its start, so
// that a long text is given up on once its start is too wide; the whole
// text is measured only when it is short enough to be worth it.
bool fits_whole(std::string_view text, double width, const TextMeasure& measure) {
  double sum = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t next = next_start(text, at);
    sum += measure(text.substr(at, next - at));
    if (sum > width) return false;
    at = next;
  }
  return measure(text) <= width;
}

// The text with `head` characters kept at its start and `tail` at its end.
std::string cut(std::string_view text, size_t head, size_t tail) {
  size_t head_end = 0;
  for (size_t i = 0; i < head; ++i) head_end = next_start(text, head_end);
  size_t tail_start = text.size();
  for (size_t i = 0; i < tail; ++i) tail_start = previous_start(text, tail_start);
  return std::string(text.substr(0, head_end)).append(ELLIPSIS).append(text.substr(tail_start));
}

}  // namespace

std::string fit_middle(std::string_view text, double width, const TextMeasure& measure) {
  if (fits_whole(text, width, measure)) return std::string(text);

  size_t count = 0;
  for (const char c : text) count += starts_character(c) ? 1 : 0;
  // Dropping d characters on either side of the middle keeps head(d) at the
  // start and tail(d) at the end; at least one on each side is dropped.
  const size_t middle = (count + 1) / 2;
  const auto head = [&](size_t d) { return middle - d; };
  const auto tail = [&](size_t d) { return count - middle > d ? count - middle - d : 0; };

  // From the outside in: each step keeps one character more on either side,
  // each measured once, until the sum is too wide.
  size_t dropped = middle;
  double sum = measure(ELLIPSIS);
  if (sum > width) return std::string(ELLIPSIS);
  size_t head_end = 0;
  size_t tail_start = text.size();
  while (dropped > 1) {
    const size_t d = dropped - 1;
    const size_t next_head_end = next_start(text, head_end);
    double next_sum = sum + measure(text.substr(head_end, next_head_end - head_end));
    size_t next_tail_start = tail_start;
    if (tail(d) > tail(dropped)) {
      next_tail_start = previous_start(text, tail_start);
      next_sum += measure(text.substr(next_tail_start, tail_start - next_tail_start));
    }
    if (next_sum > width) break;
    sum = next_sum;
    head_end = next_head_end;
    tail_start = next_tail_start;
    dropped = d;
  }
  // The sum of the parts can differ from the whole in the last bits: the
  // whole decides.
  for (; dropped < middle; ++dropped) {
    std::string shown = cut(text, head(dropped), tail(dropped));
    if (measure(shown) <= width) return shown;
  }
  return std::string(ELLIPSIS);
}

const std::string& FittedText::fit(std::string_view new_text, double new_width, const TextMeasure& measure) {
  if (new_text != text || new_width != width) {
    text = new_text;
    width = new_width;
    shown = fit_middle(text, width, measure);
  }
  return shown;
}
