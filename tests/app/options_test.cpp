// The command line: defaults, values, refusals, and the values derived from it.

#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/display.h"

namespace {

// Runs the command-line parser in-process on argument lists and checks what it returns and prints.
// One helper supplies the program name, captures both output streams and keeps the result, which
// holds either the parsed options or an exit status; a second helper unwraps the options for tests
// that expect success. Tests of refusals and of the help text look at the status and the captured
// text instead. Separate functions derive the block length and the sample count from the options,
// so a value can parse and still be adjusted or found invalid afterwards.
struct Parsed {
  std::variant<Options, int> result;
  std::string out;
  std::string err;
};

// Puts a program name in front, because argv[0] is not an option. The vector is taken by value, so
// the insertion leaves a caller's table row as it was.
Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "chiptrek");
  std::ostringstream out, err;
  auto result = parse_options(static_cast<int>(args.size()), args.data(), out, err);
  return {result, out.str(), err.str()};
}

// Fails the test with the parser's message when no options come back, then goes on with default
// options, since std::get on the wrong alternative would throw. Later mismatches may only follow
// from that failure.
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

// The two lists swap short and long spellings of the model, resampling, vsync and multisampling
// options. The values differ from the defaults, for example model 0 against 1, so an option that
// is ignored shows up.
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

// The parser accepts these numbers as they are; block_seconds applies the minimum, so 100 and -7
// both give 0.2 and 201 passes through. Exact equality needs a single rounding, as in 201 /
// 1000.0, which gives the same double as the literal 0.201.
TEST(Options, BlockLengthIsNeverBelowTwoHundredMilliseconds) {
  EXPECT_EQ(block_seconds(options({"-b", "500"})), 0.5);
  EXPECT_EQ(block_seconds(options({"-b", "100"})), 0.2);
  EXPECT_EQ(block_seconds(options({"-b", "-7"})), 0.2);
  EXPECT_EQ(block_seconds(options({"-b", "201"})), 0.201);
  EXPECT_EQ(block_seconds(options({"-b", "10000"})), 10.0);  // the longest
}

TEST(Options, MultisamplingMustBeAPowerOfTwoUnlessSwitchedOff) {
  EXPECT_FALSE(valid_multisample_count(multisample_count(options({"-m", "3"}))));
  // Switching off wins over the count given beside it: 3 becomes 0, which is valid.
  const Options off = options({"-m", "3", "--no_multisampling"});
  EXPECT_EQ(multisample_count(off), 0);
  EXPECT_TRUE(valid_multisample_count(multisample_count(off)));
  for (uint16_t n : {0, 1, 2, 4, 8, 16}) EXPECT_TRUE(valid_multisample_count(n)) << n;
  for (uint16_t n : {3, 5, 6, 12, 65535}) EXPECT_FALSE(valid_multisample_count(n)) << n;
}

// Every refusal is one line of the parser and status 1. A numeric option
// takes a decimal whole number only, and a number out of range is told the
// bound it crossed: the option's own, or its type's when it has none.
TEST(Options, BadValuesAndOptionsStopWithOneLine) {
  struct Case {
    std::vector<const char*> args;
    const char* line;
  };
  // An argument that starts with a dash is still taken as the value of the option before it, hence
  // the messages about -1 and --5. Out-of-range numbers are quoted without surrounding spaces but
  // with sign and leading zeros, as in +0256, while text that is no number is quoted unchanged,
  // blanks included.
  const Case cases[] = {
      {{"--frobnicate"}, "The following argument was not expected: --frobnicate\n"},
      // Above the option's own bound, or its type's.
      {{"-b", "65536"}, "--buffersize: 65536 is more than 10000\n"},
      {{"-b", "10001"}, "--buffersize: 10001 is more than 10000\n"},
      {{"-b", "2147483647"}, "--buffersize: 2147483647 is more than 10000\n"},
      {{"-s", "256"}, "--sidmodel: 256 is more than 255\n"},
      {{"-r", "256"}, "--resampling: 256 is more than 255\n"},
      {{"-m", "65536"}, "--multisampling: 65536 is more than 65535\n"},
      {{"-s", "+0256"}, "--sidmodel: +0256 is more than 255\n"},
      {{"-b", " 65536 "}, "--buffersize: 65536 is more than 10000\n"},
      // Below the type's bound: the buffersize has none of its own.
      {{"-m", "-1"}, "--multisampling: -1 is less than 0\n"},
      {{"-s", "-1"}, "--sidmodel: -1 is less than 0\n"},
      {{"-r", "-0001"}, "--resampling: -0001 is less than 0\n"},
      {{"-b", "-2147483649"}, "--buffersize: -2147483649 is less than -2147483648\n"},
      {{"-b", "-99999999999"}, "--buffersize: -99999999999 is less than -2147483648\n"},
      // Beyond 64 bits, on either side.
      {{"-r", "4000000000000000000000"}, "--resampling: 4000000000000000000000 is more than 255\n"},
      {{"-b", "99999999999999999999999"}, "--buffersize: 99999999999999999999999 is more than 10000\n"},
      {{"-m", "-99999999999999999999999"}, "--multisampling: -99999999999999999999999 is less than 0\n"},
      {{"-b", "-99999999999999999999999"},
       "--buffersize: -99999999999999999999999 is less than -2147483648\n"},
      // No decimal whole number.
      {{"-b", "abc"}, "--buffersize: a whole number is expected, not \"abc\"\n"},
      {{"-b", "0x10"}, "--buffersize: a whole number is expected, not \"0x10\"\n"},
      {{"--buffersize", "1.5"}, "--buffersize: a whole number is expected, not \"1.5\"\n"},
      {{"-b", "1e3"}, "--buffersize: a whole number is expected, not \"1e3\"\n"},
      {{"-b", ""}, "--buffersize: a whole number is expected, not \"\"\n"},
      {{"-b", "  "}, "--buffersize: a whole number is expected, not \"  \"\n"},
      {{"-b", "5 5"}, "--buffersize: a whole number is expected, not \"5 5\"\n"},
      {{"-b", "+"}, "--buffersize: a whole number is expected, not \"+\"\n"},
      {{"-b", "+-5"}, "--buffersize: a whole number is expected, not \"+-5\"\n"},
      {{"-b", "--5"}, "--buffersize: a whole number is expected, not \"--5\"\n"},
      {{"-s", "abc"}, "--sidmodel: a whole number is expected, not \"abc\"\n"},
      {{"-s", "0x1"}, "--sidmodel: a whole number is expected, not \"0x1\"\n"},
      {{"-r", "x"}, "--resampling: a whole number is expected, not \"x\"\n"},
      {{"-m", "4x"}, "--multisampling: a whole number is expected, not \"4x\"\n"},
      {{"-m", "0x10"}, "--multisampling: a whole number is expected, not \"0x10\"\n"},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    // Ends the test on the wrong alternative, because std::get<int> below would throw; the
    // remaining rows are then not tried.
    ASSERT_TRUE(std::holds_alternative<int>(p.result)) << c.line;
    EXPECT_EQ(std::get<int>(p.result), 1) << c.line;
    EXPECT_EQ(p.err, c.line);
    EXPECT_EQ(p.out, "") << c.line;
  }
}

// Leading zeros are decimal, a sign may lead, and white space on either side
// is ignored alike; each type's bounds themselves are accepted.
TEST(Options, NumbersAreDecimalWithSpacesIgnored) {
  struct Case {
    const char* option;
    const char* text;
    int64_t value;
  };
  // A leading zero must not switch to octal: 010 stays 10 rather than 8, and 008 would not be
  // octal at all. -0 is accepted even where negative numbers are refused, since its value is 0.
  const Case cases[] = {
      {"-b", " 5", 5},        {"-b", "5 ", 5},        {"-b", "\t5\t", 5},
      {"-b", "+5", 5},        {"-b", "-7", -7},       {"-b", "010", 10},
      {"-b", "-010", -10},    {"-b", "10000", 10000}, {"-b", "-2147483648", -2147483648},
      {"-b", "-0", 0},        {"-m", "010", 10},      {"-m", "008", 8},
      {"-m", "65535", 65535}, {"-m", " 0 ", 0},       {"-s", "00", 0},
      {"-s", "255", 255},     {"-s", "+1", 1},        {"-r", "011", 11},
      {"-r", "-0", 0},
  };
  for (const Case& c : cases) {
    const Options o = options({c.option, c.text});
    // Reads the parsed field itself, since block_seconds would turn both 5 and -7 into 0.2.
    // std::string makes == compare characters instead of pointers. The last branch takes whatever
    // is left, here -r, so a row for another option needs its own branch.
    const int64_t value = c.option == std::string("-b")   ? o.buffersize
                          : c.option == std::string("-m") ? o.multisampling
                          : c.option == std::string("-s") ? o.sidmodel
                                                          : o.resampling;
    EXPECT_EQ(value, c.value) << c.option << " \"" << c.text << '"';
  }
}

TEST(Options, HelpListsEveryOptionAndEndsWithStatusZero) {
  const Parsed p = parse({"--help"});
  ASSERT_TRUE(std::holds_alternative<int>(p.result));
  EXPECT_EQ(std::get<int>(p.result), 0);
  // Each text is searched for as one unbroken string, so wrapping a description across lines in
  // the help would fail here.
  for (const char* text : {"Show this help message and exit", "0=6581/1=8580 (default: 1)",
                           "0=fast/1=interpolate/2=resample/3=resample_fast (default: 0)", "disable filter",
                           "size of audiobuffer in ms (default: 20, at most 10000; any value below 200 gives 200 ms)", "enable vsynch for the gui",
                           "disable multisampling in the gui", "set multisampling (default: 4)"}) {
    EXPECT_NE(p.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
