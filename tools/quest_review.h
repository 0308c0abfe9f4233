// What a machine can tell a reader of the custom quest's Russian: entries that drop the ё of
// a word that has one (from a small list of words the lists are likely to use), and every g3
// beside every c1 place, which no check can judge and a reader can in a minute.
#pragma once

#include <ostream>
#include <vector>

#include "content/content.h"
#include "content/loader.h"

namespace tambrik::tools {

// One fault per entry or piece that holds a word of the list without its ё.
std::vector<content::Fault> yo_faults(const content::Quest& quest);

// Every g3 with every c1 place, one line per g3, for reading ("засунуть в: холодильник, ...").
void print_g3_places(const content::Quest& quest, std::ostream& out);

}  // namespace tambrik::tools
