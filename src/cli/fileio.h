// Whole-file reading and all-or-nothing appending for vintrel-extract.
#pragma once

#include "base/result.h"

#include <string>
#include <string_view>

namespace vintrel {

// The whole file as bytes. A failure's reason is the system's and names no file.
Result<std::string> readWholeFile(const std::string& path);

// Opens path for appending (creating it), writes bytes, closes it. When any step fails the file
// is cut back to its former length, so a failed append leaves nothing partial behind.
Result<void> appendToFile(const std::string& path, std::string_view bytes);

}  // namespace vintrel
