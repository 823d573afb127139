/*
 * Recognises numbers by measuring a prefix of the form [sign] digits [. digits] [exponent] with
 * numberPrefixLength, then converting just those bytes with strtod. readLeadingNumber skips
 * leading whitespace and takes the longest such prefix. readDecimalNumber and isPlainNumber accept
 * a text only when the prefix spans all of it (after trimming blanks, and with no exponent, for
 * the former). RoundHalfEven turns a double into a clamped integer.
 */
#include "engine/numberreading.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vintrel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest prefix of s that is [sign] digits [. digits] [exponent], with at least
// one digit in the mantissa; 0 when there is none.
std::size_t numberPrefixLength(std::string_view s, bool allowExponent)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    // Digits on both sides of the point share one count, so ".5" and "5." pass, while "." or "-"
    // alone gives 0.
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    // An exponent counts only with at least one digit: "1e+" measures 1 and "2.5e3x" measures 5.
    if (allowExponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        std::size_t expDigits = 0;
        while (j < s.size() && isDigit(s[j])) { ++j; ++expDigits; }
        if (expDigits > 0)
            i = j;
    }
    return i;
}

double parse(std::string_view number)
{
    // strtod needs a terminated string; the prefix is short and already validated.
    const std::string copy(number);
    return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

double readLeadingNumber(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' || text[start] == '\n' || text[start] == '\r'))
        ++start;
    const std::string_view rest = text.substr(start);
    const std::size_t length = numberPrefixLength(rest, true);
    return length == 0 ? 0.0 : parse(rest.substr(0, length));
}

std::optional<double> readDecimalNumber(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::size_t last = text.find_last_not_of(' ');
    // last cannot be npos here, because first already found a non-blank.
    const std::string_view core = text.substr(first, last - first + 1);
    if (numberPrefixLength(core, false) != core.size())
        return std::nullopt;
    return parse(core);
}

bool isPlainNumber(std::string_view text)
{
    return !text.empty() && numberPrefixLength(text, true) == text.size();
}

std::int64_t RoundHalfEven(double value, std::int64_t lowest, std::int64_t highest)
{
    // NaN becomes 0, moved into the range when 0 lies outside it.
    if (std::isnan(value))
        return 0 < lowest ? lowest : (0 > highest ? highest : 0);
    const double rounded = std::nearbyint(value);  // the default rounding mode rounds halves to even
    // Comparing before the cast keeps infinities and huge values (1e30 gives highest) from being
    // converted.
    if (rounded <= static_cast<double>(lowest))
        return lowest;
    if (rounded >= static_cast<double>(highest))
        return highest;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace vintrel
