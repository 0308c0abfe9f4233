/*
 * Rewrites the loaded texts in place, picking the overload by argument type: a language goes down
 * to its nodes, and these to single strings. Map keys stay as they are, so lookups by id or name
 * still work.
 */
#include "app/pseudo_content.h"

#include "engine/pseudo.h"

namespace tambrik::app {
namespace {

void pseudo(std::string& text) { text = engine::pseudo_localise(text); }

void pseudo(content::NodeText& node) {
  pseudo(node.narration);
  for (std::string& label : node.labels) pseudo(label);
}

void pseudo(content::Language& language) {
  for (auto& [id, record] : language.nodes) {
    pseudo(record.plain);
    if (record.sword) pseudo(*record.sword);
    pseudo(record.all_endings_label);
  }
  for (content::EndingText& ending : language.endings) {
    pseudo(ending.text);
    pseudo(ending.caption);
  }
  for (auto& [key, text] : language.ui.texts) pseudo(text);
}

}  // namespace

// The plain texts are gone afterwards, so run_game calls this once, after the content has passed
// its checks and the storage note has been built.
void pseudo_localise_content(content::Content& content) {
  pseudo(content.ru);
  pseudo(content.en);
  for (auto& [name, list] : content.quest.lists) {
    for (std::string& phrase : list) pseudo(phrase);
  }
  for (auto& [name, piece] : content.quest.pieces) pseudo(piece);
}

}  // namespace tambrik::app
