// Wildcard patterns for link addresses: * any run, ? one character, # one digit,
// [list] / [!list] with ranges a-z. The whole address must match; case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintrel {

class WildcardPattern {
public:
    // Empty result with error set for an invalid pattern (a "[" that is never closed).
    static std::optional<WildcardPattern> parse(std::string_view pattern, std::string* error = nullptr);
    bool matches(std::string_view address) const;  // UTF-8, character by character

private:
    std::u32string m_pattern;  // the pattern's characters; representation is the matcher's own
};

}  // namespace vintrel
