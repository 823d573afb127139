// Patterns and addresses from the fuzzer's bytes, checked against a second matcher written the
// plain way (a table of which pattern prefixes match which address prefixes).
#include "fuzzsupport.h"
#include "codepage/utf8.h"
#include "engine/wildcard.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using vintrel::fuzz::require;

// Decodes UTF-8 into one char32_t per character. A sequence that does not decode is kept as a
// character of its own, shifted by 0xDC00, so it still takes a position in the compared text.
std::u32string characters(std::string_view text)
{
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const vintrel::Utf8Character c = vintrel::DecodeUtf8At(text, pos);
        out.push_back(c.valid ? c.codePoint : 0xDC00 + c.codePoint);
        pos += c.length;
    }
    return out;
}

// One pattern position. matches tests a single character; Star never matches one by itself,
// because referenceMatch handles it as a gap.
struct Position {
    enum Kind { Literal, Any, Digit, List, Star } kind;
    char32_t character = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool matches(char32_t c) const
    {
        switch (kind) {
        case Literal: return c == character;
        case Any: return true;
        case Digit: return c >= U'0' && c <= U'9';
        case List: {
            bool in = false;
            for (const auto& [first, last] : ranges)
                in = in || (c >= first && c <= last);
            // The result is inverted for "[!...]", so an empty negated list matches every
            // character.
            return in != negated;
        }
        case Star: return false;
        }
        return false;
    }
};

// Returns nullopt for a "[" with no later "]" and for a range whose ends are reversed. For
// example, "[!a-c]x" gives a negated list a..c followed by the literal x.
std::optional<std::vector<Position>> referenceParse(const std::u32string& p)
{
    std::vector<Position> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == U'*') { out.push_back({Position::Star}); continue; }
        if (p[i] == U'?') { out.push_back({Position::Any}); continue; }
        if (p[i] == U'#') { out.push_back({Position::Digit}); continue; }
        if (p[i] != U'[') { out.push_back({Position::Literal, p[i]}); continue; }
        const std::size_t close = p.find(U']', i + 1);
        if (close == std::u32string::npos)
            return std::nullopt;
        Position list{Position::List};
        std::size_t j = i + 1;
        if (j < close && p[j] == U'!') { list.negated = true; ++j; }
        for (; j < close; ++j) {
            // A range needs a character after the "-" before the "]". In "[a-]", "a" and "-" are
            // both single characters.
            if (j + 2 < close && p[j + 1] == U'-') {
                if (p[j] > p[j + 2])
                    return std::nullopt;
                list.ranges.push_back({p[j], p[j + 2]});
                j += 2;
            } else {
                list.ranges.push_back({p[j], p[j]});
            }
        }
        out.push_back(list);
        // Resumes after the "]". An empty "[]" yields a list that matches nothing.
        i = close;
    }
    return out;
}

// m[i][j]: the first i positions match the first j characters.
bool referenceMatch(const std::vector<Position>& pattern, const std::u32string& s)
{
    // The table is (positions+1) by (characters+1), with all cells false except the empty-prefix
    // cell.
    std::vector<std::vector<char>> m(pattern.size() + 1, std::vector<char>(s.size() + 1, 0));
    m[0][0] = 1;
    for (std::size_t i = 1; i <= pattern.size(); ++i) {
        const Position& p = pattern[i - 1];
        for (std::size_t j = 0; j <= s.size(); ++j) {
            // A star matches nothing (the row above) or one more character (the cell to the left).
            // For "a*" against "ab", m[1][1] is true, so m[2][1] and then m[2][2] are true.
            if (p.kind == Position::Star)
                m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
            else
                m[i][j] = j > 0 && m[i - 1][j - 1] && p.matches(s[j - 1]);
        }
    }
    // True only when every position has consumed the whole string.
    return m[pattern.size()][s.size()];
}

}  // namespace

// Splits the input into a pattern of at most 64 bytes and an address made of the remaining bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const std::string pattern = data.ConsumeRandomLengthString(64);
    const std::string address = data.ConsumeRemainingBytesAsString();
    // With the pattern capped at 64 bytes, the table holds at most 65 by 513 cells.
    if (address.size() > 512)
        return 0;  // the reference table grows with both lengths

    const auto parsed = vintrel::WildcardPattern::parse(pattern);
    const auto reference = referenceParse(characters(pattern));
    // Both parsers must accept and reject the same patterns.
    require(parsed.ok() == reference.has_value());
    if (!parsed) {
        // A rejected pattern must come with a non-empty error text.
        require(!parsed.error().empty());
        return 0;
    }
    // The engine is given the raw UTF-8 address, and the reference is given the decoded
    // characters. Their answers must be equal.
    require(parsed->matches(address) == referenceMatch(*reference, characters(address)));
    return 0;
}
