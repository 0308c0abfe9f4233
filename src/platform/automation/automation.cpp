/*
 * Plays a script against the runtime one line at a time and writes the runtime's state as JSON.
 * Each line is read with a length limit, parsed into a command and dispatched by type; input goes
 * to the runtime or the keyboard, and frames advance only through the driver. Taps and pressing
 * keys first run frames until the switch guard is over, while raw presses and releases go in at
 * once. The first error ends the run with its line number.
 */
#include "platform/automation/automation.h"

#include <sstream>

#include "platform/automation/json.h"
#include "platform/automation/script.h"

namespace tambrik::platform::automation {
namespace {

std::string_view font_name(engine::Font font) {
  switch (font) {
    case engine::Font::narration:
      return "narration";
    case engine::Font::label:
      return "label";
    case engine::Font::number:
      return "number";
  }
  return "label";
}

// The value is spelled "center" in the output, unlike the enum's name and the "colour" key beside
// it.
std::string_view halign_name(engine::HAlign halign) {
  switch (halign) {
    case engine::HAlign::left:
      return "left";
    case engine::HAlign::centre:
      return "center";
    case engine::HAlign::right:
      return "right";
  }
  return "left";
}

void write_object(std::ostream& o, const engine::Object& object, bool focused) {
  const engine::Rect a = object.area();
  o << "{\"name\":" << json_string(object.name()) << ",\"x\":" << object.pos.x << ",\"y\":" << object.pos.y
    << ",\"area\":[" << a.left << ',' << a.top << ',' << a.right << ',' << a.bottom
    << "],\"look\":" << (object.look ? json_string(object.look->name) : "null")
    << ",\"pressed\":" << object.pressed_flag();
  std::string own;
  // The object's own fields are written straight after the pressed value, so whatever is appended
  // here must bring its leading comma, as the focused field does.
  object.add_dump_fields(own);
  if (focused) own += ",\"focused\":true";
  o << own << '}';
}

void write_draw(std::ostream& o, const engine::DrawOp& op) {
  if (op.kind == engine::DrawOp::Kind::picture) {
    o << "{\"op\":\"picture\",\"name\":" << json_string(op.content) << ",\"x\":" << op.x << ",\"y\":" << op.y
      << ",\"frame\":" << op.frame << '}';
    return;
  }
  o << "{\"op\":\"text\",\"font\":\"" << font_name(op.font) << "\",\"text\":" << json_string(op.content)
    << ",\"x\":" << op.x << ",\"y\":" << op.y << ",\"wrap\":" << op.wrap << ",\"colour\":" << op.colour
    << ",\"alpha\":" << json_number(op.alpha) << ",\"halign\":\"" << halign_name(op.halign) << "\"}";
}

enum class LineRead { line, too_long, end };

// One line without its break, never longer than kMaxScriptLine: a script of one endless
// line must end in an error, not in an allocation that fails.
LineRead read_line(std::istream& in, std::string& line) {
  line.clear();
  // The true argument keeps leading blanks as part of the line. Construction fails once an earlier
  // call has set eofbit, which is how the call after an unterminated last line reports the end.
  std::istream::sentry ok(in, true);
  if (!ok) return LineRead::end;
  std::streambuf& buf = *in.rdbuf();
  for (;;) {
    const int c = buf.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      // Reading the buffer directly does not update the stream's state, so the end is recorded by
      // hand. A last line without a break still counts as a line; a script ending in a break
      // yields no extra empty one.
      in.setstate(std::ios::eofbit);
      return line.empty() ? LineRead::end : LineRead::line;
    }
    if (c == '\n') return LineRead::line;
    // Tested after the line break, so a line of exactly kMaxScriptLine bytes passes and one more
    // byte is refused.
    if (line.size() == kMaxScriptLine) return LineRead::too_long;
    line += static_cast<char>(c);
  }
}

}  // namespace

// Returns the members without the enclosing braces. The objects are as they stand now, but the
// draws are those of the last finished frame: a dump right after a raw press can show an object
// pressed while its draws still predate the press. state() must yield one complete JSON value,
// since it is inserted unquoted.
std::string dump_fields(const engine::Runtime& runtime, const StateDump& state,
                        const engine::Object* focused) {
  std::ostringstream o;
  o << "\"screen\":" << json_string(runtime.screen()) << ",\"objects\":[";
  bool first = true;
  for (const engine::Object* object : runtime.objects()) {
    if (!first) o << ',';
    first = false;
    write_object(o, *object, object == focused);
  }
  o << "],\"draws\":[";
  first = true;
  for (const engine::DrawOp& op : runtime.last_draw().ops()) {
    if (!first) o << ',';
    first = false;
    write_draw(o, op);
  }
  o << "],\"state\":" << state();
  return o.str();
}

int run_script(std::istream& script, engine::Runtime& runtime, const StateDump& state, Recorder& log,
               const FrameDriver& driver, const Keyboard& keyboard, std::ostream& errors) {
  auto frames = [&](long n) {
    for (long i = 0; i < n && !runtime.ended(); ++i) driver.run_frame();
  };
  // A scripted tap is a deliberate one: it waits until the screen takes touches.
  auto settle = [&] {
    while (runtime.guarding() && !runtime.ended()) driver.run_frame();
  };
  // One frame runs between press and release, so the pressed state is drawn, and one after, so the
  // next command sees a frame drawn since the release.
  auto tap = [&](engine::Point at) {
    settle();
    runtime.press(at);
    frames(1);
    runtime.release(at);
    frames(1);
  };
  std::string text;
  long number = 0;
  for (;;) {
    // Once the game has ended the remaining lines are neither read nor parsed, and the run still
    // counts as a success.
    if (runtime.ended()) break;
    const LineRead read = read_line(script, text);
    if (read == LineRead::end) break;
    ++number;
    if (read == LineRead::too_long) {
      errors << "line " << number << ": longer than " << kMaxScriptLine << " bytes\n";
      return kScriptError;
    }
    ParseResult parsed = parse_command(text);
    if (!parsed.error.empty()) {
      errors << "line " << number << ": " << parsed.error << '\n';
      return kScriptError;
    }
    // A return inside the visitor leaves only the visitor, so these flags carry its outcome out to
    // the loop.
    bool quit = false;
    bool failed = false;
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, Wait>) {
            frames(c.frames);
          } else if constexpr (std::is_same_v<T, Press>) {
            // Runs no frame and does not wait for the guard, so a script can aim a touch inside
            // the guard and see it ignored.
            runtime.press({c.x, c.y});
          } else if constexpr (std::is_same_v<T, Release>) {
            runtime.release({c.x, c.y});
          } else if constexpr (std::is_same_v<T, TapAt>) {
            tap({c.x, c.y});
          } else if constexpr (std::is_same_v<T, TapName>) {
            const engine::Object* target = runtime.find(c.name);
            // An object with an empty area has no point to tap, so it is reported like a missing
            // one.
            if (!target || target->area().empty()) {
              errors << "line " << number << ": no object named '" << shown(c.name) << "' on screen '"
                     << runtime.screen() << "'\n";
              failed = true;
              return;
            }
            // The tap is aimed at a point, not at the object: another object lying above the
            // centre would take it.
            tap(target->area().centre());
          } else if constexpr (std::is_same_v<T, Back>) {
            // The player's back key, as the keyboard's Escape is: its answer may cut speech.
            if (keyboard.keys) {
              keyboard.keys->key_down(engine::Key::back);
            } else {
              runtime.back_key();
            }
            frames(1);
          } else if constexpr (std::is_same_v<T, KeyPress>) {
            if (!keyboard.keys) {
              errors << "line " << number << ": this run has no keyboard\n";
              failed = true;
              return;
            }
            // A key that presses is as deliberate as a tap: it waits until the screen takes presses.
            if (engine::key_presses(c.key)) settle();
            keyboard.keys->key_down(c.key);
            // The key stays down for one frame, as a tap does.
            frames(1);
            keyboard.keys->key_up(c.key);
            frames(1);
          } else if constexpr (std::is_same_v<T, Dump>) {
            log.line("dump",
                     dump_fields(runtime, state, keyboard.focus ? keyboard.focus->focused() : nullptr));
          } else if constexpr (std::is_same_v<T, Screenshot>) {
            if (!driver.screenshot) {
              errors << "line " << number << ": screenshot needs the window (run without --headless)\n";
              failed = true;
            } else if (!driver.screenshot(c.file)) {
              errors << "line " << number << ": could not write " << shown(c.file) << '\n';
              failed = true;
            }
          } else if constexpr (std::is_same_v<T, Quit>) {
            quit = true;
          }
        },
        parsed.command);
    if (failed) return kScriptError;
    if (quit) break;
  }
  // A stream that has gone bad also reads as the end in read_line, so the two are told apart here;
  // number + 1 is the line that could not be read.
  if (script.bad()) {
    errors << "line " << number + 1 << ": the script could not be read further\n";
    return kScriptError;
  }
  return kScriptOk;
}

}  // namespace tambrik::platform::automation
