// The two text operations of the record pass: cutting values between an opening and a closing
// text, and replacing chosen line breaks (CR LF) near a label by a one-character mark.
// All texts are UTF-8; searches are exact byte searches, which for valid UTF-8 always land on
// character boundaries.
#pragma once

#include <string>
#include <string_view>

namespace vintrel {

inline constexpr std::string_view kBeginMark = "\u2198";  // ↘ written by backwards marking
inline constexpr std::string_view kEndMark = "\u2199";    // ↙ written by forwards marking

// Every stretch between FirstStr and EndStr, joined by SplitStr; one-sided cuts when either
// bounding text is empty; the whole text when both are.
std::string FindStrMulti(std::string_view Strall, std::string_view FirstStr,
                         std::string_view EndStr, std::string_view SplitStr);

enum class MarkDirection { Forwards, Backwards };

// Replaces the N-th CR LF after (forwards, "↙") or before (backwards, "↘") every occurrence of
// reference. An empty reference or N <= 0 leaves the text unchanged.
std::string MarkLineBreaks(std::string_view text, std::string_view reference,
                           MarkDirection direction, int N);

}  // namespace vintrel
