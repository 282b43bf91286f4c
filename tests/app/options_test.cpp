// The command line: defaults, values, refusals, and the values derived from it.

#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/display.h"

namespace {

struct Parsed {
  std::variant<Options, int> result;
  std::string out;
  std::string err;
};

Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "chiptrek");
  std::ostringstream out, err;
  auto result = parse_options(static_cast<int>(args.size()), args.data(), out, err);
  return {result, out.str(), err.str()};
}

Options options(std::vector<const char*> args) {
  Parsed p = parse(std::move(args));
  EXPECT_TRUE(std::holds_alternative<Options>(p.result)) << p.err;
  return std::holds_alternative<Options>(p.result) ? std::get<Options>(p.result) : Options{};
}

TEST(Options, Defaults) {
  const Options o = options({});
  EXPECT_EQ(o.sidmodel, 1);  // MOS 8580
  EXPECT_EQ(o.resampling, 0);
  EXPECT_TRUE(o.filter);
  EXPECT_EQ(block_seconds(o), 0.2);  // 20 ms asked, 200 ms at least
  EXPECT_FALSE(o.vsync);
  EXPECT_EQ(multisample_count(o), 4);
}

TEST(Options, ShortAndLongNames) {
  const Options o = options({"-s", "0", "--resampling", "3", "--no_filter", "-v", "--multisampling", "0"});
  EXPECT_EQ(o.sidmodel, 0);
  EXPECT_EQ(o.resampling, 3);
  EXPECT_FALSE(o.filter);
  EXPECT_TRUE(o.vsync);
  EXPECT_EQ(multisample_count(o), 0);
  const Options l = options({"--sidmodel", "0", "-r", "2", "--vsync", "-m", "2", "--buffersize", "300"});
  EXPECT_EQ(l.sidmodel, 0);
  EXPECT_EQ(l.resampling, 2);
  EXPECT_TRUE(l.vsync);
  EXPECT_EQ(multisample_count(l), 2);
  EXPECT_EQ(block_seconds(l), 0.3);
}

TEST(Options, BlockLengthIsNeverBelowTwoHundredMilliseconds) {
  EXPECT_EQ(block_seconds(options({"-b", "500"})), 0.5);
  EXPECT_EQ(block_seconds(options({"-b", "100"})), 0.2);
  EXPECT_EQ(block_seconds(options({"-b", "-7"})), 0.2);
  EXPECT_EQ(block_seconds(options({"-b", "201"})), 0.201);
  EXPECT_EQ(block_seconds(options({"-b", "10000"})), 10.0);  // the longest
}

TEST(Options, MultisamplingMustBeAPowerOfTwoUnlessSwitchedOff) {
  EXPECT_FALSE(valid_multisample_count(multisample_count(options({"-m", "3"}))));
  const Options off = options({"-m", "3", "--no_multisampling"});
  EXPECT_EQ(multisample_count(off), 0);
  EXPECT_TRUE(valid_multisample_count(multisample_count(off)));
  for (uint16_t n : {0, 1, 2, 4, 8, 16}) EXPECT_TRUE(valid_multisample_count(n)) << n;
  for (uint16_t n : {3, 5, 6, 12, 65535}) EXPECT_FALSE(valid_multisample_count(n)) << n;
}

// Every refusal is one line of the parser and status 1. Text that is no
// whole number is refused as such, by every numeric option, and not with a
// range that nobody typed.
TEST(Options, BadValuesAndOptionsStopWithTheParsersMessage) {
  struct Case {
    std::vector<const char*> args;
    const char* line;
  };
  const Case cases[] = {
      {{"-s", "256"}, "Could not convert: --sidmodel = 256\n"},
      {{"-r", "4000000000000000000000"}, "Could not convert: --resampling = 4000000000000000000000\n"},
      {{"-m", "-1"}, "Could not convert: --multisampling = -1\n"},
      {{"--frobnicate"}, "The following argument was not expected: --frobnicate\n"},
      {{"-b", "2147483647"}, "--buffersize: Value 2147483647 not in range -2147483648 to 10000\n"},
      {{"-b", "10001"}, "--buffersize: Value 10001 not in range -2147483648 to 10000\n"},
      {{"-b", "abc"}, "--buffersize: a whole number is expected, not \"abc\"\n"},
      {{"--buffersize", "1.5"}, "--buffersize: a whole number is expected, not \"1.5\"\n"},
      {{"-b", "1e3"}, "--buffersize: a whole number is expected, not \"1e3\"\n"},
      {{"-b", ""}, "--buffersize: a whole number is expected, not \"\"\n"},
      {{"-s", "abc"}, "--sidmodel: a whole number is expected, not \"abc\"\n"},
      {{"-r", "x"}, "--resampling: a whole number is expected, not \"x\"\n"},
      {{"-m", "4x"}, "--multisampling: a whole number is expected, not \"4x\"\n"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<int>(p.result)) << c.line;
    EXPECT_EQ(std::get<int>(p.result), 1) << c.line;
    EXPECT_EQ(p.err, c.line);
    EXPECT_EQ(p.out, "") << c.line;
  }
  // Whole numbers in the parser's other forms still reach the range.
  EXPECT_EQ(block_seconds(options({"-b", "0x1f4"})), 0.5);
}

TEST(Options, HelpListsEveryOptionAndEndsWithStatusZero) {
  const Parsed p = parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<int>(p.result));
  EXPECT_EQ(std::get<int>(p.result), 0);
  for (const char* text : {"Show this help message and exit", "0=6581/1=8580 (default: 1)",
                           "0=fast/1=interpolate/2=resample/3=resample_fast (default: 0)", "disable filter",
                           "size of audiobuffer in ms (default: 20, at most 10000; any value below 200 gives 200 ms)", "enable vsynch for the gui",
                           "disable multisampling in the gui", "set multisampling (default: 4)"}) {
    EXPECT_NE(p.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
