// The command line: every option, and the bad ones with the message the player sees.
#include <gtest/gtest.h>

#include "app/options.h"

namespace tambrik::app {
namespace {

// args holds just what follows the program's name, as parse_options takes it.
struct Case {
  std::vector<std::string> args;
  std::string error;  // empty: valid
};

TEST(Options, BadCommandLinesNameTheirFault) {
  // The wrong seeds cover a sign, trailing letters and a number above 2^64 - 1, which has to be
  // refused and not wrapped. An option where --storage wants its folder counts as a missing
  // folder, so --headless is not swallowed as a name.
  const Case cases[] = {
      {{"--seed"}, "--seed needs a whole number"},
      {{"--seed", "-4"}, "--seed needs a whole number from 0 to 18446744073709551615, not '-4'"},
      {{"--seed", "12x"}, "--seed needs a whole number from 0 to 18446744073709551615, not '12x'"},
      {{"--seed", "99999999999999999999"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '99999999999999999999'"},
      {{"--storage"}, "--storage needs a folder"},
      {{"--storage", ""}, "--storage needs a folder"},
      {{"--storage", "--headless"}, "--storage needs a folder"},
      {{"--script"}, "--script needs a file, or - for standard input"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"menu"}, "unknown option 'menu'"},
      {{"--speak=on"}, "--speak takes no value (V switches speech on and off while playing)"},
      {{"--speak", "loud"}, "unknown option 'loud'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Whole messages are compared, so new wording in the parser needs the same change here.
    EXPECT_EQ(parse_options(c.args).error, c.error);
  }
}

TEST(Options, EveryOptionIsTaken) {
  const ParsedOptions p = parse_options(
      {"--storage", "/tmp/x", "--headless", "--script", "-", "--seed", "18446744073709551615", "--pseudo"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.storage, "/tmp/x");
  EXPECT_TRUE(p.options.headless);
  // A bare - is a value to --script although it starts like an option.
  EXPECT_EQ(p.options.script, "-");
  EXPECT_EQ(p.options.seed, 18446744073709551615ull);
  EXPECT_TRUE(p.options.pseudo);
  // Left off the command line above, so still false; the parse after it shows that the option
  // itself turns it on.
  EXPECT_FALSE(p.options.check_content);
  EXPECT_TRUE(parse_options({"--check-content"}).options.check_content);
  EXPECT_FALSE(p.options.speak);
  EXPECT_TRUE(parse_options({"--speak"}).options.speak);
  EXPECT_TRUE(parse_options({"--help"}).options.help);
  EXPECT_TRUE(parse_options({"--version"}).options.version);
}

}  // namespace
}  // namespace tambrik::app
