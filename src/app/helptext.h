// The guide to writing field lists that the edit area shows when the window opens.
#pragma once

#include <QString>

namespace vintrel {

// Thirteen paragraphs with an empty line between them; every line ends in CR LF except the last.
QString helpText();

}  // namespace vintrel
