/*
 * Rewrites LF and U+2029 as CR LF in one pass and copies every other byte, so an existing CR LF
 * stays one break.
 */
#include "codepage/linebreaks.h"

namespace vintrel {

namespace {
constexpr std::string_view kParagraphSeparator = "\u2029";
}

std::string normalizeLineBreaks(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 32);
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\n') {
            // The input, not out, is checked for the CR, so "\r\n" stays "\r\n" rather than
            // becoming "\r\r\n".
            if (i == 0 || utf8[i - 1] != '\r')
                out.push_back('\r');
            out.push_back('\n');
        } else if (c == kParagraphSeparator[0] && utf8.substr(i, kParagraphSeparator.size()) == kParagraphSeparator) {
            out.append("\r\n");
            // Skips the separator's other bytes; the loop's increment passes the last.
            i += kParagraphSeparator.size() - 1;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace vintrel
