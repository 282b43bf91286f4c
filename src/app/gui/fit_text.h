#pragma once
// Shortening a one-line text to a width by cutting out its middle, so that
// its start (the file a message names) and its end (the reason) stay in
// view; and the shortened text kept with the text and width it was made
// for, so that a long message is shortened once, not on every pass.

#include <functional>
#include <string>
#include <string_view>

// The width of a text as it is drawn, in px.
using TextMeasure = std::function<double(std::string_view)>;

// The text itself when it fits `width`. Otherwise its first and last
// characters around "...", as many as fit with the two parts equal (the
// first one longer by one character when the text has an odd count), cut
// only where UTF-8 characters start; "..." alone when nothing more fits.
// However long the text, only about as many characters as fit are
// measured, each once, and the result once more as a whole.
std::string fit_middle(std::string_view text, double width, const TextMeasure& measure);

// fit_middle of one text at one width, made again only when either changes.
struct FittedText {
  std::string text;
  double width = -1;
  std::string shown;

  const std::string& fit(std::string_view new_text, double new_width, const TextMeasure& measure);
};
