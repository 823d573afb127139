// robots.txt rules from the fuzzer's bytes. An Allow and a Disallow pattern with a path are
// checked against a second matcher written the plain way: both sides turned into lists of
// characters (an escape is one), then a table of which pattern prefixes match which path
// prefixes. The rest of the bytes are read as a whole robots.txt, which must give the same
// verdicts when read twice and whose disallowing verdicts must name a Disallow line.
#include "fuzzsupport.h"
#include "robots/robotsrules.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vintrel::RobotsRules;
using vintrel::fuzz::BuildFromPieces;
using vintrel::fuzz::require;

// One character of a pattern or path: a byte that stands for itself, 0x100 + byte for a byte
// that is compared escaped, or the wildcard.
constexpr int wildcard = -1;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool unreserved(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~';
}

std::vector<int> characters(std::string_view text, bool isPattern)
{
    const std::string_view plain = ":/?#[]@!&'()+,;=";
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            const int byte = hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]);
            out.push_back(unreserved(byte) ? byte : 0x100 + byte);
            i += 2;
        } else if (c == '*' && isPattern) {
            out.push_back(wildcard);
        } else if (unreserved(c) || (c != 0 && plain.find(static_cast<char>(c)) != std::string_view::npos)) {
            out.push_back(c);
        } else {
            out.push_back(0x100 + c);
        }
    }
    return out;
}

// m[i][j]: the first i pattern characters match the first j path characters.
bool referenceMatch(std::string_view written, std::string_view path)
{
    const bool anchored = !written.empty() && written.back() == '$';
    if (anchored)
        written.remove_suffix(1);
    const std::vector<int> p = characters(written, true);
    const std::vector<int> s = characters(path.empty() ? "/" : path, false);
    std::vector<std::vector<char>> m(p.size() + 1, std::vector<char>(s.size() + 1, 0));
    m[0][0] = 1;
    for (std::size_t i = 1; i <= p.size(); ++i) {
        for (std::size_t j = 0; j <= s.size(); ++j) {
            if (p[i - 1] == wildcard)
                m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
            else
                m[i][j] = j > 0 && m[i - 1][j - 1] && p[i - 1] == s[j - 1];
        }
    }
    if (anchored)
        return m[p.size()][s.size()];
    for (std::size_t j = 0; j <= s.size(); ++j) {
        if (m[p.size()][j])
            return true;
    }
    return false;
}

// A value as the file reader would keep it: no line ends or comments, no blanks around it.
std::string asValue(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n' || c == '#'; });
    const std::string_view blanks = " \t\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool isRobotsFile(std::string_view path)
{
    // "/robots.txt" in any escaping of its unreserved letters, with or without a query
    const std::vector<int> s = characters(path, false);
    const std::vector<int> name = characters("/robots.txt", false);
    return s.size() >= name.size() && std::equal(name.begin(), name.end(), s.begin())
           && (s.size() == name.size() || s[name.size()] == '?');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    // Either any bytes or a few pieces that often meet: letters, escapes of them and of '/',
    // wildcards and anchors, a stray '%', UTF-8 raw and escaped.
    static constexpr std::array<std::string_view, 14> pieces = {
        "/", "a", "b", "*", "$", "%2F", "%2f", "%61", "%", "?", "%2A", "\xC3\xA4", "%C3%a4", "%E4"};
    const bool fromPieces = data.ConsumeBool();
    const auto next = [&](std::size_t maxBytes, std::size_t maxPieces) {
        return fromPieces ? BuildFromPieces(data, pieces, maxPieces) : data.ConsumeRandomLengthString(maxBytes);
    };
    const std::string allowPattern = asValue(next(48, 12));
    const std::string disallowPattern = asValue(next(48, 12));
    const std::string path = next(256, 24);
    const std::string body = data.ConsumeRemainingBytesAsString();

    const bool allowMatches = referenceMatch(allowPattern, path);
    const bool disallowMatches = referenceMatch(disallowPattern, path);
    require(RobotsRules::patternMatches(allowPattern, path) == allowMatches);
    require(RobotsRules::patternMatches(disallowPattern, path) == disallowMatches);

    // The two as the only rules of a file: the longer pattern decides, an Allow a tie; an empty
    // value is no rule.
    const RobotsRules rules = RobotsRules::parse(
        "User-agent: *\nAllow: " + allowPattern + "\nDisallow: " + disallowPattern + "\n", "Vintrel");
    const bool allowCounts = allowMatches && !allowPattern.empty();
    const bool disallowCounts = disallowMatches && !disallowPattern.empty();
    const bool allowed = isRobotsFile(path.empty() ? "/" : path) || !disallowCounts
                         || (allowCounts && allowPattern.size() >= disallowPattern.size());
    const RobotsRules::Verdict verdict = rules.check(path);
    require(verdict.allowed == allowed);
    if (!allowed)
        require(verdict.rule == "Disallow: " + disallowPattern);

    // Any bytes as a file: read twice, the same verdicts; a refusal names its Disallow line.
    const RobotsRules first = RobotsRules::parse(body, allowPattern);
    const RobotsRules second = RobotsRules::parse(body, allowPattern);
    for (const std::string& address : {path, disallowPattern, std::string("/")}) {
        const RobotsRules::Verdict a = first.check(address);
        const RobotsRules::Verdict b = second.check(address);
        require(a.allowed == b.allowed && a.rule == b.rule);
        if (!a.allowed)
            require(a.rule.starts_with("Disallow: "));
    }
    require(first.crawlDelaySeconds() == second.crawlDelaySeconds());
    if (const auto delay = first.crawlDelaySeconds())
        require(*delay >= 0);
    return 0;
}
