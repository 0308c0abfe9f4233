// The settings' file: the links and the analytics, each setting in the form it must have.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "content/content_file.h"
#include "content/link_check.h"

namespace tambrik::content::reading {
namespace {

// Picks the check in form_fault: `link` is held to https and http, `store_link` to market alone,
// and `text` to nothing.
enum class Form { link, store_link, text };

// Ties a TOML table and key to the string in Settings that receives the value. The pointer to
// member spares read_settings a branch per setting, and a new row is also picked up by its
// unknown-key check.
struct SettingField {
  std::string_view table;
  std::string_view key;
  std::string Settings::*field;
  // Governs blank values only: a key left out is a fault even where this is true, so
  // analytics.endpoint has to be written, if only as blanks.
  bool may_be_empty;
  Form form;
};

// clang-format off
constexpr SettingField kSettingFields[] = {
    // table       key           field                          empty?  form
    {"links",     "store",      &Settings::store_link,         false,  Form::store_link},
    {"links",     "group",      &Settings::group_page,         false,  Form::link},
    {"links",     "more_games", &Settings::more_games_page,    false,  Form::link},
    {"links",     "store_page", &Settings::store_page,         false,  Form::link},
    {"links",     "share_base", &Settings::share_base,         false,  Form::link},
    {"analytics", "endpoint",   &Settings::analytics_endpoint, true,   Form::link},  // empty: nothing is sent
    {"analytics", "property",   &Settings::analytics_property, true,   Form::text},
};
// clang-format on

// What is wrong with a setting's value for its form; nothing when it is sound.
std::optional<std::string> form_fault(Form form, std::string_view value) {
  switch (form) {
    case Form::store_link:
      return link_fault(value, {"market"});
    case Form::link:
      return link_fault(value, {"https", "http"});
    case Form::text:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Goes on after a fault, so one call can report several. A setting that is missing or refused for
// its form keeps what `settings` held before the call.
void read_settings(File& f, Settings& settings) {
  const toml::table& root = f.root();
  for (std::string_view table : {"links", "analytics"}) {
    const toml::node* node = root.get(table);
    if (node == nullptr) {
      f.fault(std::string(table), "table is missing");
      continue;
    }
    const toml::table* t = table_at(f, *node, std::string(table));
    if (t == nullptr) continue;
    for (const SettingField& field : kSettingFields) {
      if (field.table != table) continue;
      const std::string key = std::string(table) + "." + std::string(field.key);
      const toml::node* value = t->get(field.key);
      if (value == nullptr) {
        f.fault(key, "setting is missing");
      } else if (auto s = f.text(*value, key)) {
        // Blanks are sorted out before the form is checked; otherwise a permitted blank endpoint
        // would go to the link check.
        if (is_blank(*s)) {
          if (!field.may_be_empty) f.fault(key, "setting is empty");
          (settings.*field.field).clear();  // blanks are no address
        } else if (auto fault = form_fault(field.form, *s)) {
          f.fault(key, *fault);
        } else {
          settings.*field.field = std::move(*s);
        }
      }
    }
    for (const auto& entry : *t) {
      const toml::key& k = entry.first;
      // Table and key must match together: `endpoint` is known under analytics, but under links it
      // is reported as links.endpoint.
      const bool known = std::any_of(std::begin(kSettingFields), std::end(kSettingFields),
                                     [&](const SettingField& s) { return s.table == table && k == s.key; });
      if (!known) f.fault(std::string(table) + "." + key_of(k), "unknown key");
    }
  }
  for (const auto& [k, v] : root) {
    if (k != "links" && k != "analytics") f.fault(key_of(k), "unknown key");
  }
}

}  // namespace tambrik::content::reading
