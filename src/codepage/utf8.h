// Reading UTF-8 character by character, strictly: overlong forms, surrogates and values beyond
// U+10FFFF are invalid.
#pragma once

#include <cstddef>
#include <string_view>

namespace vintrel {

struct Utf8Character {
    char32_t codePoint = 0;  // the lead byte's value when not valid
    std::size_t length = 1;  // bytes taken; 1 for a byte that starts no valid sequence
    bool valid = false;
};

// The character that starts at text[pos]; pos must be inside the text.
Utf8Character DecodeUtf8At(std::string_view text, std::size_t pos);

// Byte offset of the first invalid sequence, or npos when the whole text is valid UTF-8.
std::size_t findInvalidUtf8(std::string_view text);

// Where the character in front of position starts, a character taking one to four bytes.
// position must lie in 1..text.size().
std::size_t utf8CharacterStartBefore(std::string_view text, std::size_t position);

// The text without its last count characters; a text of fewer characters gives the empty text.
std::string_view withoutLastCharacters(std::string_view text, std::size_t count = 1);

}  // namespace vintrel
