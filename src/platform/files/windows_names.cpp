/*
 * Decides whether Windows would refuse an entry name, and puts the reason into words. The tests
 * run from single characters to the last character to device names, and the first that matches
 * gives the text. No system call is involved, so the answer depends on the name alone.
 */
#include "platform/files/windows_names.h"

#include <array>

namespace {

constexpr std::string_view FORBIDDEN = "<>:\"|?*";

// Changes ASCII letters only, whatever the locale, so the bytes of longer UTF-8 characters stay
// intact.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 6> DEVICES = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> NUMBERED_DEVICES = {"COM", "LPT"};
// What numbers a numbered device: a digit, or a superscript 1, 2 or 3 (UTF-8).
constexpr std::array<std::string_view, 3> SUPERSCRIPTS = {"\u00b9", "\u00b2", "\u00b3"};

bool is_device_number(std::string_view s) {
  // A superscript takes two bytes in UTF-8, so a single byte can only match as a digit.
  if (s.size() == 1) return s[0] >= '0' && s[0] <= '9';
  for (std::string_view superscript : SUPERSCRIPTS) {
    if (s == superscript) return true;
  }
  return false;
}

// The device that `name` stands for, in capitals, if it stands for one:
// what comes before its first dot, spaces at its end ignored.
std::optional<std::string> device_of(std::string_view name) {
  // Without a dot, find() gives npos and the whole name is kept. "con .txt" becomes "con ", then
  // "con", and matches CON.
  std::string_view base = name.substr(0, name.find('.'));
  while (base.ends_with(' ')) base.remove_suffix(1);
  for (std::string_view device : DEVICES) {
    if (same_ignoring_case(base, device)) return std::string(device);
  }
  for (std::string_view device : NUMBERED_DEVICES) {
    // The longer size rules out a bare "COM". For "com1.txt" the base is "com1": "com" matches,
    // "1" is left, and the result is "COM1".
    if (base.size() > device.size() && same_ignoring_case(base.substr(0, device.size()), device) &&
        is_device_number(base.substr(device.size()))) {
      return std::string(device).append(base.substr(device.size()));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> windows_name_refusal(std::string_view name) {
  for (const char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without the cast.
    if (static_cast<unsigned char>(c) < 0x20) return "Windows does not allow control characters in a name";
    if (FORBIDDEN.find(c) != std::string_view::npos) {
      return std::string("Windows does not allow ") + c + " in a name";
    }
  }
  if (name.ends_with(' ')) return "Windows does not allow a name that ends with a space";
  if (name.ends_with('.')) return "Windows does not allow a name that ends with a dot";
  if (auto device = device_of(name)) return *device + " is a device on Windows, also with an extension";
  return std::nullopt;
}
