// Wildcard patterns for link addresses: * any run, ? one character, # one digit,
// [list] / [!list] with ranges a-z. The whole address must match; case-sensitive.
#pragma once

#include "base/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace vintrel {

class WildcardPattern {
public:
    // Fails for an invalid pattern: a "[" that is never closed, or a range written backwards
    // such as "[z-a]".
    static Result<WildcardPattern> parse(std::string_view pattern);
    bool matches(std::string_view address) const;  // UTF-8, character by character

private:
    // One item per pattern position; every item but Star consumes exactly one character, which
    // lets the matcher run in O(address × pattern) without exponential backtracking.
    struct Item {
        enum class Kind : unsigned char { Literal, AnyCharacter, Digit, List, Star };
        Kind kind = Kind::Literal;
        bool negated = false;       // List: "[!...]"
        char32_t character = 0;     // Literal
        std::size_t firstRange = 0; // List: its ranges in m_ranges
        std::size_t rangeCount = 0;
    };
    struct Range {
        char32_t first;
        char32_t last;
    };

    bool itemMatches(const Item& item, char32_t c) const;

    std::vector<Item> m_items;
    std::vector<Range> m_ranges;
};

}  // namespace vintrel
