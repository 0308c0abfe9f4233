// The automation log's speech, as a listener of the speech service would hear it: each text
// after the one before at the model's reading pace, cut only by an interrupting text, a
// silence or the game's end; the log's lines stay in the order things happened.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/recorder.h"

namespace tambrik::platform::automation {
namespace {

constexpr long kPace = Recorder::kFramesPerLetter;

struct Step {
  long frame;
  std::function<void(Recorder&)> does;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::string> lines;  // each line's event and its speech fields
};

// "speech TEXT interrupts cut" or the event name, per line.
std::vector<std::string> summary(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    const auto field = [&](const std::string& name) {
      const std::size_t at = l.find("\"" + name + "\":");
      if (at == std::string::npos) return std::string("?");
      const std::size_t from = at + name.size() + 3;
      const std::size_t to = l.find_first_of(",}", from);
      return l.substr(from, to - from);
    };
    std::string event = field("event");
    if (event == "\"speech\"") {
      lines.push_back("speech " + field("text") + " " + field("interrupts") + " " + field("cut"));
    } else {
      lines.push_back(event);
    }
  }
  return lines;
}

const auto say = [](const char* text, bool interrupt = false) {
  return [text, interrupt](Recorder& r) { r.say(text, "en", interrupt); };
};
const auto message = [](Recorder& r) { r.show("card"); };
const auto silence = [](Recorder& r) { r.silence(); };
const auto end = [](Recorder& r) { r.game_ended(); };

TEST(RecorderSpeech, LinesAreMarkedAsTheListenerHeardThemAndKeepTheirOrder) {
  const Case cases[] = {
      {"queued texts are each heard to their end",
       {{0, say("page")}, {0, say("label")}, {100, message}},
       {"speech \"page\" false false", "speech \"label\" false false", "\"message\""}},
      {"an interrupting text cuts what was still being said, not what was over",
       {{0, say("page")}, {0, say("label")}, {4 * kPace + 1, say("next", true)}, {400, end}},
       {"speech \"page\" false false", "speech \"label\" false true", "speech \"next\" true false",
        "\"exit\""}},
      {"a line logged while speech goes on waits for it, then keeps its place",
       {{0, say("a long page")}, {1, message}, {2, silence}, {3, message}},
       {"speech \"a long page\" false true", "\"message\"", "\"message\""}},
      {"the game's end cuts what is still being said",
       {{0, say("page")}, {1, end}},
       {"speech \"page\" false true", "\"exit\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out;
    long now = 0;
    {
      Recorder log(out, [&now] { return now; });
      for (const Step& s : c.steps) {
        now = s.frame;
        s.does(log);
      }
    }
    EXPECT_EQ(summary(out.str()), c.lines);
  }
}

}  // namespace
}  // namespace tambrik::platform::automation
