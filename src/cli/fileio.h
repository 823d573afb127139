// Whole-file reading and all-or-nothing appending for vintrel-extract.
#pragma once

#include <string>
#include <string_view>

namespace vintrel {

// Reads the whole file as bytes. On failure returns false and sets error (naming no file).
bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error);

// Opens path for appending (creating it), writes bytes, closes it. When any step fails the file
// is cut back to its former length, so a failed append leaves nothing partial behind.
bool AppendToFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace vintrel
