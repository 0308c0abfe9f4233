// The --pseudo switch: every shown text of the content replaced by its pseudo-localised
// form, so overflow and texts not taken from the content files show on screenshots.
#pragma once

#include "content/content.h"

namespace tambrik::app {

void pseudo_localise_content(content::Content& content);

}  // namespace tambrik::app
