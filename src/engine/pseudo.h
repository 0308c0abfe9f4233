// Pseudo-localisation: a text made a third longer with wide letters and bracketed, so a
// text that overflows its box, or one not taken from the content files, shows at a glance
// on a screenshot. Pure text in, text out; it never measures, draws or reads files.
#pragma once

#include <string>
#include <string_view>

namespace tambrik::engine {

// "Привет, мир!" -> "[ПриветШШ, мирШ!]". Blanks stay where they were, so wrapping still
// happens; each word grows by a third of its letters, placed before its closing marks.
// One-letter words, dashes and lone marks stay as they are (the line breaker treats them
// specially) and pass their share to the next word. Empty text stays empty (an empty label
// means "no label"); invalid UTF-8 comes out as '?', so the result is always valid UTF-8.
std::string pseudo_localise(std::string_view text);

}  // namespace tambrik::engine
