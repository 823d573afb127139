// Byte-level search and replacement for the record pass. The pass may work on texts of hundreds
// of megabytes, so every operation here is one linear pass, and the in-place edits never hold a
// second copy of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

inline constexpr std::size_t kNotFound = std::string_view::npos;

// First occurrence of what in text at or after from; kNotFound when there is none.
// An empty what is found at from (when from <= text.size()).
std::size_t findText(std::string_view text, std::string_view what, std::size_t from = 0);

// Last occurrence of what that begins at or before last; kNotFound when there is none.
std::size_t findLastText(std::string_view text, std::string_view what, std::size_t last);

// Starts of the occurrences of what, left to right, not overlapping. what must not be empty.
std::vector<std::size_t> findAllText(std::string_view text, std::string_view what);

// Replaces the length bytes at each position (ascending, not overlapping) by replacement, in
// place. Growing uses the string's spare capacity when it has enough.
void replaceAtPositions(std::string& text, const std::vector<std::size_t>& positions,
                        std::size_t length, std::string_view replacement);

// Appends text to out with the same replacements made.
void appendReplacingAtPositions(std::string& out, std::string_view text, const std::vector<std::size_t>& positions,
                                std::size_t length, std::string_view replacement);

// Replaces every occurrence of what (left to right, not overlapping) by replacement, in place.
// An empty what changes nothing.
void replaceAllText(std::string& text, std::string_view what, std::string_view replacement);

// Appends text to out with every occurrence of what replaced. what must not be empty.
void appendReplacingAll(std::string& out, std::string_view text, std::string_view what, std::string_view replacement);

}  // namespace vintrel
