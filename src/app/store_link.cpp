/*
 * Two link openers that wrap another one by reference, so the wrapped opener must outlive them.
 * Each decides afresh on every call whether to forward the link.
 */
#include "app/store_link.h"

#include <cctype>
#include <utility>

namespace tambrik::app {
namespace {

// Whether `url` begins with "`scheme`:", the scheme matched without regard to case.
bool has_scheme(std::string_view url, std::string_view scheme) {
  // The size test comes first, which keeps the colon's index in range.
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    // Only the url's letter is lowered, so `scheme` must be lower case: "Market:" matches
    // "market", but nothing matches "Market".
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

StoreLinkFallback::StoreLinkFallback(engine::LinkOpener& system, std::string store_scheme,
                                     std::string store_page,
                                     std::function<bool(std::string_view)> has_handler)
    : system_(system),
      store_scheme_(std::move(store_scheme)),
      store_page_(std::move(store_page)),
      has_handler_(std::move(has_handler)) {}

void StoreLinkFallback::open(std::string_view url, std::string_view target) {
  // An empty store page turns the fallback off; the handler is asked about store links only.
  if (!store_page_.empty() && has_scheme(url, store_scheme_) && !has_handler_(store_scheme_)) {
    system_.open(store_page_, target);
    return;
  }
  system_.open(url, target);
}

NoOpenerNotice::NoOpenerNotice(engine::LinkOpener& system, engine::MessageBox& messages,
                               std::function<bool()> can_open, std::function<std::string_view()> text)
    : system_(system), messages_(messages), can_open_(std::move(can_open)), text_(std::move(text)) {}

void NoOpenerNotice::open(std::string_view url, std::string_view target) {
  if (can_open_()) {
    system_.open(url, target);
    return;
  }
  if (told_) return;
  // Never reset, so later links without an opener do nothing.
  told_ = true;
  messages_.show(text_());
}

}  // namespace tambrik::app
