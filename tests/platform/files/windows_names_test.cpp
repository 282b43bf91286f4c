// The names Windows cannot give a file or folder, and names close to them
// that it can. The rule is tested on every system; only the Windows program
// refuses by it (the project files' tests show that).

#include "platform/files/windows_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// These texts are compared whole with what windows_name_refusal returns, so a change of wording
// there has to be made here too. They must also stay above CASES, which copies them during
// start-up in order of definition.
const std::string CONTROL = "Windows does not allow control characters in a name";
const std::string ENDS_IN_SPACE = "Windows does not allow a name that ends with a space";
const std::string ENDS_IN_DOT = "Windows does not allow a name that ends with a dot";

std::string not_allowed(char c) { return std::string("Windows does not allow ") + c + " in a name"; }
std::string device(const std::string& name) {
  return name + " is a device on Windows, also with an extension";
}

// A refusal of nullopt means the name is allowed.
struct Case {
  std::string name;
  std::optional<std::string> refusal;
};

// Where two rules could apply, the last character decides: "a. " is refused for its space, not its
// dot. Device names match in either case, up to the first dot and without spaces before it, so
// "nul .asm" is NUL. COM and LPT need exactly one digit, superscripts included: COM0 is refused,
// COM10 is not.
const Case CASES[] = {
    {"", std::nullopt},
    {"song", std::nullopt},
    {"a<b", not_allowed('<')},
    {"a>b", not_allowed('>')},
    {"c:d", not_allowed(':')},
    {"a\"b", not_allowed('"')},
    {"a|b", not_allowed('|')},
    {"a?b", not_allowed('?')},
    {"a*b", not_allowed('*')},
    {"tab\there", CONTROL},
    {"\x1f", CONTROL},
    {"del\x7f", std::nullopt},
    {"a ", ENDS_IN_SPACE},
    {"a.", ENDS_IN_DOT},
    {"a. ", ENDS_IN_SPACE},
    {" a", std::nullopt},
    {"a.b", std::nullopt},
    {"CON", device("CON")},
    {"con", device("CON")},
    {"Prn.txt", device("PRN")},
    {"aux.tar.gz", device("AUX")},
    {"nul .asm", device("NUL")},
    {"COM1", device("COM1")},
    {"lpt9.json", device("LPT9")},
    {"COM0", device("COM0")},
    {"com\u00b9", device("COM\u00b9")},
    {"LPT\u00b3.x", device("LPT\u00b3")},
    {"conin$", device("CONIN$")},
    {"CONOUT$.log", device("CONOUT$")},
    {"CONSOLE", std::nullopt},
    {"xcon", std::nullopt},
    {"COM", std::nullopt},
    {"COM10", std::nullopt},
    {"LPTx", std::nullopt},
    {"com\u00b4", std::nullopt},
    {"nul-song", std::nullopt},
    {"\u00e9t\u00e9", std::nullopt},
};

TEST(WindowsNames, RefusedNamesAndWhy) {
  for (const Case& c : CASES) {
    // The quotes make an empty name or a trailing space visible in a failure message.
    SCOPED_TRACE("\"" + c.name + "\"");
    EXPECT_EQ(windows_name_refusal(c.name), c.refusal);
  }
}

}  // namespace
