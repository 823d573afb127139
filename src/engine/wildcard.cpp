#include "engine/wildcard.h"

#include "codepage/utf8.h"

namespace vintrel {

namespace {

// Decodes the character at text[pos] and advances pos. A byte that does not start a valid UTF-8
// sequence is one character of its own, mapped into the surrogate range where no decoded
// character can land, so it matches only the same byte.
char32_t nextCharacter(std::string_view text, std::size_t& pos)
{
    const Utf8Character c = DecodeUtf8At(text, pos);
    pos += c.length;
    return c.valid ? c.codePoint : 0xDC00 + c.codePoint;
}

std::string quoted(std::u32string_view characters)
{
    std::string out = "“";
    for (char32_t c : characters) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out + "”";
}

}  // namespace

Result<WildcardPattern> WildcardPattern::parse(std::string_view pattern)
{
    std::u32string chars;
    for (std::size_t pos = 0; pos < pattern.size();)
        chars.push_back(nextCharacter(pattern, pos));

    WildcardPattern result;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Item item;
        switch (chars[i]) {
        case U'*':
            item.kind = Item::Kind::Star;
            break;
        case U'?':
            item.kind = Item::Kind::AnyCharacter;
            break;
        case U'#':
            item.kind = Item::Kind::Digit;
            break;
        case U'[': {
            const std::size_t close = chars.find(U']', i + 1);
            if (close == std::u32string::npos)
                return Failure{"链接匹配模式无效：“[”没有对应的“]”"};
            item.kind = Item::Kind::List;
            std::size_t j = i + 1;
            if (j < close && chars[j] == U'!') {
                item.negated = true;
                ++j;
            }
            item.firstRange = result.m_ranges.size();
            // A hyphen joins the characters beside it; at either end of the list it is itself.
            while (j < close) {
                if (j + 2 < close && chars[j + 1] == U'-') {
                    if (chars[j] > chars[j + 2])
                        return Failure{"链接匹配模式无效：范围" + quoted(std::u32string_view(chars).substr(j, 3))
                                       + "的起止顺序颠倒"};
                    result.m_ranges.push_back({chars[j], chars[j + 2]});
                    j += 3;
                } else {
                    result.m_ranges.push_back({chars[j], chars[j]});
                    ++j;
                }
            }
            item.rangeCount = result.m_ranges.size() - item.firstRange;
            i = close;
            break;
        }
        default:
            item.kind = Item::Kind::Literal;
            item.character = chars[i];
            break;
        }
        result.m_items.push_back(item);
    }
    return result;
}

bool WildcardPattern::itemMatches(const Item& item, char32_t c) const
{
    switch (item.kind) {
    case Item::Kind::Literal:
        return c == item.character;
    case Item::Kind::AnyCharacter:
        return true;
    case Item::Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Item::Kind::List: {
        bool inList = false;
        for (std::size_t r = item.firstRange; r < item.firstRange + item.rangeCount && !inList; ++r)
            inList = c >= m_ranges[r].first && c <= m_ranges[r].last;
        return inList != item.negated;
    }
    case Item::Kind::Star:
        break;
    }
    return false;
}

bool WildcardPattern::matches(std::string_view address) const
{
    // Greedy matching that, on a mismatch, lets the most recent star take one more character
    // and retries from just after it. Earlier stars never need to be revisited: whatever a
    // later star can absorb covers every choice they could make.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t p = 0;          // next pattern item
    std::size_t s = 0;          // byte offset of the next address character
    std::size_t starItem = none;
    std::size_t starResume = 0; // address offset where the last star's run would end next
    while (s < address.size()) {
        if (p < m_items.size() && m_items[p].kind == Item::Kind::Star) {
            starItem = p++;
            starResume = s;
            continue;
        }
        std::size_t next = s;
        const char32_t c = nextCharacter(address, next);
        if (p < m_items.size() && itemMatches(m_items[p], c)) {
            ++p;
            s = next;
            continue;
        }
        if (starItem == none)
            return false;
        p = starItem + 1;
        nextCharacter(address, starResume);
        s = starResume;
    }
    while (p < m_items.size() && m_items[p].kind == Item::Kind::Star)
        ++p;
    return p == m_items.size();
}

}  // namespace vintrel
