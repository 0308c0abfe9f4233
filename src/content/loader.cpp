/*
 * Reads the content files, from a folder or from memory, into one Content and gathers the faults
 * on the way. Each file is read and parsed, walked by its own reader, and last asked for the
 * malformed bytes that no text read has claimed. The readers go on after a fault and store what is
 * sound, so one run reports as much as it can. The two languages may be read at the same time,
 * each into its own objects; once both are done, their interface texts are checked against each
 * other and the faults are merged and put in file order.
 */
#include "content/loader.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <set>

#include <toml++/toml.h>

#include "content/content_file.h"
#include "content/text_form.h"

// Debian's toml++ is built with exceptions: a syntax fault arrives as toml::parse_error. Only
// the web build, which compiles toml++ from its headers, leaves them out.
#ifndef __EMSCRIPTEN__
static_assert(TOML_EXCEPTIONS, "the loader catches toml::parse_error");
#endif

namespace tambrik::content {
namespace fs = std::filesystem;

std::string Fault::line() const {
  if (key.empty()) return file + ": " + what;
  return file + ": " + key + ": " + what;
}

namespace {

using namespace reading;

// The order faults are listed in, whatever order the checks found them.
constexpr std::string_view kFileOrder[] = {"ru/story.toml", "ru/endings.toml", "ru/ui.toml", "ru/quest.toml",
                                           "en/story.toml", "en/endings.toml", "en/ui.toml", "settings.toml"};

// Narration and labels of one node (or of its sword variant) under `prefix`.
void read_node_text(File& f, const toml::table& t, const std::string& prefix, const NodeShape& shape,
                    NodeText& out) {
  const std::string text_key = prefix + ".text";
  if (shape.narration) {
    if (auto s = required_text(f, t, "text", text_key, "narration")) out.narration = std::move(*s);
  } else if (t.contains("text")) {
    f.fault(text_key, "narration must be absent at this node");
  }

  const std::string labels_key = prefix + ".labels";
  const toml::node* labels = t.get("labels");
  if (labels == nullptr) {
    f.fault(labels_key, "labels are missing");
    return;
  }
  const toml::array* slots = labels->as_array();
  if (slots == nullptr) {
    f.fault(labels_key, "expected an array of 3 strings, found " + type_name(*labels));
    return;
  }
  // The loop below dereferences slots 0 to 2, so any other count must return here.
  if (slots->size() != 3) {
    f.fault(labels_key, "expected 3 labels, found " + std::to_string(slots->size()));
    return;
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string key = labels_key + "[" + std::to_string(k) + "]";
    auto s = f.text(*slots->get(k), key);
    if (!s) continue;
    // A blank label is right where there is no answer, and the slot in `out` is then left alone.
    // With answers {true, false, true}, the labels "A", "", "B" pass, while "A", "B", "" give two
    // faults: labels[1] is filled and labels[2] is empty.
    const bool filled = !is_blank(*s);
    if (shape.answers[k] && !filled) {
      f.fault(key, "label is empty where the story has an answer");
    } else if (!shape.answers[k] && filled) {
      f.fault(key, "label is filled where the story has no answer");
    } else if (filled) {
      out.labels[k] = std::move(*s);
    }
  }
}

// Goes over the expected nodes first, which finds the missing ones, then over the file's own keys,
// which finds the unknown ones. A node with faults is still stored with its sound parts; one that
// is missing or no table gets no record.
void read_story(File& f, const std::vector<NodeShape>& story, Language& lang) {
  const toml::table& root = f.root();
  // Views into the ids of `story`, which outlives the set.
  std::set<std::string_view> known;
  for (const NodeShape& shape : story) {
    known.insert(shape.id);
    const toml::node* node = root.get(shape.id);
    if (node == nullptr) {
      f.fault(shape.id, "node is missing");
      continue;
    }
    const toml::table* t = table_at(f, *node, shape.id);
    if (t == nullptr) continue;
    NodeRecord record;
    read_node_text(f, *t, shape.id, shape, record.plain);
    // Meets just the keys that are present; the absent sword variant and all-endings label are
    // looked for after the loop.
    for (const auto& [k, v] : *t) {
      const std::string key = shape.id + "." + key_of(k);
      if (k == "text" || k == "labels") continue;
      if (k == "sword" && shape.sword_variant) {
        if (const toml::table* sword = table_at(f, v, key)) {
          // The variant is created before its texts are read, so it exists in the record even when
          // they are faulty.
          read_node_text(f, *sword, key, shape, record.sword.emplace());
          for (const auto& [sk, sv] : *sword) {
            if (sk != "text" && sk != "labels") f.fault(key + "." + key_of(sk), "unknown key");
          }
        }
      } else if (k == "sword") {
        f.fault(key, "no sword variant belongs to this node");
      } else if (k == "all_endings_label" && shape.all_endings_label) {
        if (auto s = required_text(f, *t, "all_endings_label", key, "all-endings label")) {
          record.all_endings_label = std::move(*s);
        }
      } else if (k == "all_endings_label") {
        f.fault(key, "no all-endings label belongs to this node");
      } else {
        f.fault(key, "unknown key");
      }
    }
    if (shape.sword_variant && !t->contains("sword"))
      f.fault(shape.id + ".sword", "sword variant is missing");
    if (shape.all_endings_label && !t->contains("all_endings_label")) {
      f.fault(shape.id + ".all_endings_label", "all-endings label is missing");
    }
    lang.nodes[shape.id] = std::move(record);
  }
  for (const auto& [k, v] : root) {
    if (!known.count(k.str())) f.fault(key_of(k), "unknown node id");
  }
}

void read_endings(File& f, Language& lang) {
  const toml::table& root = f.root();
  for (int n = 1; n <= kEndingCount; ++n) {
    const std::string id = std::to_string(n);
    const toml::node* node = root.get(id);
    if (node == nullptr) {
      f.fault(id, "ending is missing");
      continue;
    }
    const toml::table* t = table_at(f, *node, id);
    if (t == nullptr) continue;
    // Indexed by the ending's number, so the container needs kEndingCount + 1 slots.
    EndingText& out = lang.endings[static_cast<std::size_t>(n)];
    if (auto s = required_text(f, *t, "text", id + ".text", "end text")) out.text = std::move(*s);
    if (auto s = required_text(f, *t, "caption", id + ".caption", "caption")) out.caption = std::move(*s);
    // Optional: without it the ending keeps its default wrap and no fault is raised.
    if (const toml::node* wrap = t->get("wrap")) {
      const auto* value = wrap->as_integer();
      if (value == nullptr) {
        f.fault(id + ".wrap", "expected an integer, found " + type_name(*wrap));
      } else if (value->get() < 1 || value->get() > 2000) {
        f.fault(id + ".wrap", "wrap must be from 1 to 2000, found " + std::to_string(value->get()));
      } else {
        out.wrap = static_cast<int>(value->get());
      }
    }
    for (const auto& [k, v] : *t) {
      if (k != "text" && k != "caption" && k != "wrap") f.fault(id + "." + key_of(k), "unknown key");
    }
  }
  for (const auto& [k, v] : root) {
    const std::string_view s = k.str();
    // The tests run from left to right, so stoi sees one or two digits and cannot throw. "7" can
    // pass, "07" and "7a" cannot. The limit of two characters holds while kEndingCount is below
    // 100.
    const bool number = !s.empty() && s.size() <= 2 && s.front() != '0' &&
                        std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                        std::stoi(std::string(s)) <= kEndingCount;
    if (!number) f.fault(key_of(k), "unknown ending number");
  }
}

// A table that is not one stands for all of its keys.
std::string whole_table(std::string_view table) { return std::string(table) + ".*"; }

// `seen` gets every key met, sound or not, so that a faulty text is not reported missing too.
void read_ui(File& f, Ui& ui, std::set<std::string>& seen) {
  for (const auto& [k, v] : f.root()) {
    const toml::table* t = table_at(f, v, key_of(k));
    if (t == nullptr) {
      // Marks the whole table as met, so that its keys are not each reported missing after the one
      // fault for the table.
      seen.insert(whole_table(key_of(k)));
      continue;
    }
    for (const auto& [k2, v2] : *t) {
      std::string key = key_of(k) + "." + key_of(k2);
      seen.insert(key);
      auto s = f.text(v2, key);
      if (s && is_blank(*s)) {
        f.fault(key, "text is empty");
      } else if (s) {
        ui.texts[key] = std::move(*s);
      }
    }
  }
}

bool russian_only(std::string_view key) {
  // The dot keeps out tables that merely begin alike: "quest.share" matches, "quests.share" does
  // not. The first comparison also guards the second substr, which would throw on a key shorter
  // than the table's name.
  return key.substr(0, kRussianOnlyUiTable.size()) == kRussianOnlyUiTable &&
         key.substr(kRussianOnlyUiTable.size(), 1) == ".";
}

// Whether one language's ui.toml must hold `key`, given that the other one has it or not.
bool needed_ui_key(std::string_view key, bool russian, bool in_other) {
  // The exemption comes first, so it holds even when the other language has the key. Any other key
  // found in one language is needed in both, whether or not the code's list names it.
  if (russian ? key == kEnglishOnlyUiKey : russian_only(key)) return false;
  return in_other || std::find(std::begin(kUiKeys), std::end(kUiKeys), key) != std::end(kUiKeys);
}

bool has(const std::set<std::string>& seen, const std::string& key) {
  // The second lookup is for the mark of a faulty table: for "menu.start" it is "menu.*".
  return seen.count(key) || seen.count(whole_table(key.substr(0, key.find('.'))));
}

// Runs over the union of the keys met in both files and those the code needs, so a key absent from
// both is still found. A file that did not load is not searched for missing texts, since it has
// its own fault, and it asks nothing of the other file.
void cross_check_ui(File& ru, const std::set<std::string>& ru_seen, File& en,
                    const std::set<std::string>& en_seen) {
  std::set<std::string> keys;
  for (const auto* seen : {&ru_seen, &en_seen}) {
    for (const std::string& key : *seen) {
      // The marks of faulty tables are not keys and must not be reported as missing texts.
      if (key.size() < 2 || key.substr(key.size() - 2) != ".*") keys.insert(key);
    }
  }
  for (std::string_view k : kUiKeys) keys.emplace(k);
  for (const std::string& key : keys) {
    if (ru.loaded() && !has(ru_seen, key) && needed_ui_key(key, true, en.loaded() && has(en_seen, key))) {
      ru.fault(key, "text is missing");
    }
    if (en.loaded() && !has(en_seen, key) && needed_ui_key(key, false, ru.loaded() && has(ru_seen, key))) {
      en.fault(key, "text is missing");
    }
  }
}

void read_quest(File& f, Quest& quest) {
  bool lists = false;
  bool pieces = false;
  for (const auto& [k, v] : f.root()) {
    const std::string name = key_of(k);
    if (k == "lists") {
      // Set before the type is checked, so that a value that is no table is not reported missing
      // as well.
      lists = true;
      const toml::table* t = table_at(f, v, name);
      if (t == nullptr) continue;
      for (const auto& [lk, lv] : *t) {
        const std::string key = name + "." + key_of(lk);
        const toml::array* phrases = lv.as_array();
        if (phrases == nullptr) {
          f.fault(key, "expected an array of strings, found " + type_name(lv));
          continue;
        }
        std::vector<std::string> list;
        for (std::size_t i = 0; i < phrases->size(); ++i) {
          // A faulty phrase is left out and the later ones move down: if phrase 1 is faulty, the
          // file's phrase 2 becomes list[1].
          if (auto s = f.text(*phrases->get(i), key + "[" + std::to_string(i) + "]")) {
            list.push_back(std::move(*s));
          }
        }
        quest.lists[key_of(lk)] = std::move(list);
      }
    } else if (k == "pieces") {
      pieces = true;
      const toml::table* t = table_at(f, v, name);
      if (t == nullptr) continue;
      for (const auto& [pk, pv] : *t) {
        if (auto s = f.text(pv, name + "." + key_of(pk))) quest.pieces[key_of(pk)] = std::move(*s);
      }
    } else {
      f.fault(name, "unknown key");
    }
  }
  if (!lists) f.fault("lists", "table is missing");
  if (!pieces) f.fault("pieces", "table is missing");
}

// A name outside the list gets the rank after the last one and so sorts to the end.
std::size_t file_rank(const std::string& file) {
  const auto it = std::find(std::begin(kFileOrder), std::end(kFileOrder), file);
  return static_cast<std::size_t>(it - std::begin(kFileOrder));
}

// The type of `source` picks the overload of File::read. The bytes are gone on return, so the File
// must keep no view into them.
template <typename Source>
bool load(const Source& source, File& file) {
  std::string bytes;
  return file.read(source, bytes) && file.parse(bytes);
}

// A launch waits for the content: where there are threads, the Russian story, endings and
// interface are read on one while the rest are read on the caller's.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kBesideLaunch = std::launch::deferred;
#else
constexpr std::launch kBesideLaunch = std::launch::async;
#endif

// One language's story, endings and interface; the interface's file stays open for the
// cross-check of both languages.
template <typename Source>
void read_language(const Source& source, const std::vector<NodeShape>& story, const std::string& code,
                   Language& language, File& ui_file, std::set<std::string>& ui_seen,
                   std::vector<Fault>& faults) {
  // Stray bytes are reported after the reader has run, because reading a text claims the malformed
  // bytes inside it. This is done for a file that failed to load too. For the interface's file it
  // is left to the caller, after the cross-check.
  File story_file(code + "/story.toml", faults);
  if (load(source, story_file)) read_story(story_file, story, language);
  story_file.report_stray_bytes();
  File endings_file(code + "/endings.toml", faults);
  if (load(source, endings_file)) read_endings(endings_file, language);
  endings_file.report_stray_bytes();
  if (load(source, ui_file)) read_ui(ui_file, language.ui, ui_seen);
}

template <typename Source>
LoadResult load_from(const Source& source, const std::vector<NodeShape>& story) {
  LoadResult result;
  std::vector<Fault>& faults = result.faults;
  Content& content = result.content;

  // Each language's faults apart until both are read; each file's stay in their order.
  std::vector<Fault> language_faults[2];
  // Each File keeps a reference to its fault list, so the lists must be declared before the files.
  // Separate lists also let both threads add faults without a lock.
  std::set<std::string> ui_seen[2];
  File ui_files[2] = {File("ru/ui.toml", language_faults[0]), File("en/ui.toml", language_faults[1])};
  // The task works on locals by reference. The future is declared after them, so if something
  // below throws, its destructor waits for a running task before they are destroyed.
  std::future<void> russian = std::async(kBesideLaunch, [&] {
    read_language(source, story, "ru", content.ru, ui_files[0], ui_seen[0], language_faults[0]);
  });
  read_language(source, story, "en", content.en, ui_files[1], ui_seen[1], language_faults[1]);
  // The quest and the settings write straight to the result's faults, which the other thread does
  // not touch.
  File quest_file("ru/quest.toml", faults);
  if (load(source, quest_file)) read_quest(quest_file, content.quest);
  quest_file.report_stray_bytes();
  File settings_file("settings.toml", faults);
  if (load(source, settings_file)) read_settings(settings_file, content.settings);
  settings_file.report_stray_bytes();
  // Must come before anything reads the Russian results. It waits for the thread and passes on its
  // exception; where the launch is deferred, the Russian files are read here.
  russian.get();
  cross_check_ui(ui_files[0], ui_seen[0], ui_files[1], ui_seen[1]);
  for (File& f : ui_files) f.report_stray_bytes();
  for (std::vector<Fault>& some : language_faults)
    faults.insert(faults.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));

  // The quest's and the settings' faults were added first, so the list needs sorting: a fault of
  // ru/quest.toml (rank 3) may stand before one of ru/story.toml (rank 0). The sort must be stable
  // to keep the order of finding within a file.
  std::stable_sort(faults.begin(), faults.end(),
                   [](const Fault& a, const Fault& b) { return file_rank(a.file) < file_rank(b.file); });
  return result;
}

}  // namespace

// Both overloads go through load_from, so files on disk and in memory meet the same checks in the
// same order.
LoadResult load_content(const fs::path& folder, const std::vector<NodeShape>& story) {
  return load_from(folder, story);
}

LoadResult load_content(const ContentFiles& files, const std::vector<NodeShape>& story) {
  return load_from(files, story);
}

}  // namespace tambrik::content
