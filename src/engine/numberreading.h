// Reading numbers out of user text: the count of an anchor entry, numeric settings fields,
// page boxes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vintrel {

// The number that the text begins with (blanks, tabs, CRs and LFs skipped; optional sign,
// digits, decimal point, exponent); 0 when the text does not begin with a number.
double readLeadingNumber(std::string_view text);

// The value of a text that is wholly a decimal number: optional surrounding blanks, optional
// sign, digits with an optional decimal point. Empty when it is not one.
std::optional<double> readDecimalNumber(std::string_view text);

// Whether the whole text is [sign] digits [. digits] [exponent], with at least one digit and no
// surrounding blanks.
bool isPlainNumber(std::string_view text);

// Rounds to the nearest whole number, halves to the even neighbour, clamped to the range.
std::int64_t RoundHalfEven(double value, std::int64_t lowest, std::int64_t highest);

}  // namespace vintrel
