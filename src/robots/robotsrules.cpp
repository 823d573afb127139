#include "robots/robotsrules.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace vintrel {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view blanks = " \t\v\f";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// The product token a user-agent value or the crawler's own name begins with: letters, hyphens
// and underscores, so that "Vintrel/2.2" and "Vintrel" name the same crawler.
std::string_view productToken(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const char c = text[end];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_'))
            break;
        ++end;
    }
    return text.substr(0, end);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return lowerAscii(c) - 'a' + 10;
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
           || c == '.' || c == '_' || c == '~';
}

// Characters that stand for themselves in an address: the unreserved ones and the delimiters
// other than '*' and '$', which a pattern gives meanings of their own. '%' is not one either: one
// that begins no escape is a literal percent sign, the same as "%25".
bool keepsItsForm(unsigned char c)
{
    constexpr std::string_view delimiters = ":/?#[]@!&'()+,;=";
    return isUnreserved(c) || delimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

// The form both a pattern and a path are compared in: a list of characters in which an escape is
// one character (escapedBase + its byte), so that differently escaped spellings of one address
// compare equal. An escape of an unreserved character is that character ("%7E" is "~"); every
// byte that cannot stand in an address as it is (non-ASCII, controls, blanks, a '%' that begins
// no escape) is taken as escaped, so "/ä" is "/%C3%A4". Literal '*' and '$' are escaped too: a
// file can only name them as "%2A" and "%24", since in a pattern they are the wildcard and the
// end anchor. In a pattern '*' is the wildcard character.
using Units = std::u16string;
constexpr char16_t escapedBase = 0x100;
constexpr char16_t wildcard = 0xFFFF;

Units comparisonUnits(std::string_view text, bool isPattern)
{
    Units out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            const int byte = hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]);
            const bool plain = isUnreserved(static_cast<unsigned char>(byte));
            out.push_back(static_cast<char16_t>(plain ? byte : escapedBase + byte));
            i += 2;
        } else if (c == '*' && isPattern) {
            out.push_back(wildcard);
        } else {
            out.push_back(static_cast<char16_t>(keepsItsForm(c) ? c : escapedBase + c));
        }
    }
    return out;
}

// The pieces of a pattern between its wildcards: "/a*b*" gives "/a", "b" and "".
std::vector<Units> piecesOf(std::string_view pattern)
{
    std::vector<Units> pieces(1);
    for (char16_t unit : comparisonUnits(pattern, true)) {
        if (unit == wildcard)
            pieces.emplace_back();
        else
            pieces.back().push_back(unit);
    }
    return pieces;
}

// Where `needle` first occurs in `text` at or after `from` (Knuth-Morris-Pratt, so the time is
// linear in both lengths whatever they hold); npos when it does not.
std::size_t find(std::u16string_view text, std::u16string_view needle, std::size_t from)
{
    if (needle.empty())
        return from;
    std::vector<std::size_t> border(needle.size(), 0);  // longest proper border of needle[0..i]
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = border[k - 1];
        if (needle[i] == needle[k])
            ++k;
        border[i] = k;
    }
    for (std::size_t i = from, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != needle[k])
            k = border[k - 1];
        if (text[i] == needle[k])
            ++k;
        if (k == needle.size())
            return i + 1 - k;
    }
    return std::u16string_view::npos;
}

// Whether a pattern, as its pieces between wildcards, matches the start of a path (all of it when
// anchored). The first piece must begin the path; each later one is taken where it first occurs
// after the one before, which leaves the most room for the rest, so no choice is ever revisited
// and the time is linear in the lengths of pattern and path.
bool piecesMatch(const std::vector<Units>& pieces, bool anchored, std::u16string_view path)
{
    const std::u16string_view first = pieces.front();
    if (pieces.size() == 1)
        return anchored ? path == first : path.starts_with(first);
    if (!path.starts_with(first))
        return false;
    std::size_t at = first.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t found = find(path, pieces[i], at);
        if (found == std::u16string_view::npos)
            return false;
        at = found + pieces[i].size();
    }
    const std::u16string_view last = pieces.back();
    if (!anchored)
        return find(path, last, at) != std::u16string_view::npos;
    return path.size() - at >= last.size() && path.ends_with(last);
}

// A Crawl-delay value: digits with at most one decimal point, read without the locale (a window
// may have set one with a decimal comma). Signs, exponents and anything else make it unusable.
std::optional<double> readDelay(std::string_view value)
{
    std::size_t digits = 0;
    std::size_t points = 0;
    for (char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && points == 0)
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds,
                                              std::chars_format::fixed);
    if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

// A path with its query in comparison form; an empty one is "/".
Units pathUnits(std::string_view pathAndQuery)
{
    return comparisonUnits(pathAndQuery.empty() ? "/" : pathAndQuery, false);
}

// An Allow or Disallow value as it is matched: its pieces between the wildcards, and whether a
// closing "$" anchors it to the end of the path.
struct Pattern {
    std::vector<Units> pieces;
    bool anchored = false;
};

Pattern patternOf(std::string_view value)
{
    const bool anchored = !value.empty() && value.back() == '$';
    return {piecesOf(anchored ? value.substr(0, value.size() - 1) : value), anchored};
}

bool isRobotsFile(std::u16string_view path)
{
    return path.substr(0, path.find(u'?')) == u"/robots.txt";
}

}  // namespace

bool RobotsRules::patternMatches(std::string_view pattern, std::string_view pathAndQuery)
{
    const Pattern compiled = patternOf(pattern);
    return piecesMatch(compiled.pieces, compiled.anchored, pathUnits(pathAndQuery));
}

RobotsRules RobotsRules::parse(std::string_view body, std::string_view agent)
{
    // A mark cut short is skipped as a whole one is: left in place, its bytes would join the
    // first line's key, and that line (the group's user-agent, as a rule) would be lost.
    for (std::size_t length = byteOrderMark.size(); length > 0; --length) {
        if (body.starts_with(byteOrderMark.substr(0, length))) {
            body.remove_prefix(length);
            break;
        }
    }
    // A body beyond the limit loses its last, cut line as well: half a path would be a different rule.
    if (body.size() > maxBodyBytes) {
        body = body.substr(0, maxBodyBytes);
        const std::size_t lastEnd = body.find_last_of("\r\n");
        body = body.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
    }
    const std::string_view ownToken = productToken(agent);

    struct Group {
        bool namesAgent = false;
        bool namesStar = false;
        std::vector<Rule> rules;
        std::optional<double> crawlDelay;
    };
    std::vector<Group> groups;
    bool readingUserAgents = false;  // the last group line was a user-agent: another joins its group

    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view line = body.substr(start, end - start);
        start = end + (body.substr(end, 2) == "\r\n" ? 2 : 1);

        line = line.substr(0, line.find('#'));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));

        if (equalsIgnoringCase(key, "user-agent")) {
            if (!readingUserAgents)
                groups.emplace_back();
            readingUserAgents = true;
            const std::string_view token = productToken(value);
            if (!ownToken.empty() && equalsIgnoringCase(token, ownToken))
                groups.back().namesAgent = true;
            else if (!value.empty() && value.front() == '*')
                groups.back().namesStar = true;
            continue;
        }
        const bool allow = equalsIgnoringCase(key, "allow");
        const bool disallow = equalsIgnoringCase(key, "disallow");
        const bool crawlDelay = equalsIgnoringCase(key, "crawl-delay");
        if (!allow && !disallow && !crawlDelay)
            continue;  // unknown lines (Sitemap, Host, ...) belong to no group and end none
        readingUserAgents = false;
        if (groups.empty())
            continue;  // before the first user-agent line: no crawler's rule
        Group& group = groups.back();
        if (crawlDelay) {
            if (!group.crawlDelay)
                group.crawlDelay = readDelay(value);
            continue;
        }
        if (value.empty())
            continue;  // "Disallow:" with nothing after it disallows nothing
        Rule rule;
        rule.allow = allow;
        rule.written = std::string(value);
        Pattern compiled = patternOf(value);
        rule.anchored = compiled.anchored;
        rule.pieces = std::move(compiled.pieces);
        group.rules.push_back(std::move(rule));
    }

    bool anyForAgent = false;
    for (const Group& group : groups)
        anyForAgent = anyForAgent || group.namesAgent;
    RobotsRules result;
    for (Group& group : groups) {
        if (anyForAgent ? !group.namesAgent : !group.namesStar)
            continue;
        for (Rule& rule : group.rules)
            result.m_rules.push_back(std::move(rule));
        if (!result.m_crawlDelay)
            result.m_crawlDelay = group.crawlDelay;
    }
    return result;
}

RobotsRules RobotsRules::allowingAll()
{
    return RobotsRules();
}

RobotsRules RobotsRules::disallowingAll()
{
    RobotsRules result;
    result.m_disallowAll = true;
    return result;
}

RobotsRules::Verdict RobotsRules::check(std::string_view pathAndQuery) const
{
    const Units path = pathUnits(pathAndQuery);
    if (isRobotsFile(path))
        return {};
    if (m_disallowAll)
        return {false, {}};
    const Rule* deciding = nullptr;
    for (const Rule& rule : m_rules) {
        if (deciding
            && (rule.written.size() < deciding->written.size()
                || (rule.written.size() == deciding->written.size() && (deciding->allow || !rule.allow))))
            continue;  // could not take over from the rule found so far
        if (piecesMatch(rule.pieces, rule.anchored, path))
            deciding = &rule;
    }
    if (!deciding)
        return {};
    return {deciding->allow, (deciding->allow ? "Allow: " : "Disallow: ") + deciding->written};
}

std::optional<double> RobotsRules::crawlDelaySeconds() const
{
    return m_crawlDelay;
}

}  // namespace vintrel
