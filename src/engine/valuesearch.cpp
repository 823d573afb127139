#include "engine/valuesearch.h"

#include "engine/linebreakmarks.h"
#include "engine/textedits.h"

namespace vintrel {

std::string FindStrMulti(std::string_view Strall, std::string_view FirstStr,
                         std::string_view EndStr, std::string_view SplitStr)
{
    if (FirstStr.empty() && EndStr.empty())
        return std::string(Strall);
    if (EndStr.empty()) {
        const std::size_t at = FindText(Strall, FirstStr);
        return at == kNotFound ? std::string() : std::string(Strall.substr(at + FirstStr.size()));
    }
    if (FirstStr.empty()) {
        const std::size_t at = FindText(Strall, EndStr);
        return at == kNotFound ? std::string() : std::string(Strall.substr(0, at));
    }
    std::string result;
    std::size_t from = 0;
    for (;;) {
        const std::size_t opening = FindText(Strall, FirstStr, from);
        if (opening == kNotFound)
            break;
        const std::size_t valueStart = opening + FirstStr.size();
        const std::size_t closing = FindText(Strall, EndStr, valueStart);
        if (closing == kNotFound)
            break;  // an unclosed value is dropped with everything after it
        // Empty values before the first non-empty one leave no separator behind.
        if (!result.empty())
            result.append(SplitStr);
        result.append(Strall.substr(valueStart, closing - valueStart));
        // The closing text may also open the next value.
        from = closing;
    }
    return result;
}

std::string MarkLineBreaks(std::string_view text, std::string_view reference,
                           MarkDirection direction, int N)
{
    const std::string_view mark = direction == MarkDirection::Forwards ? kEndMark : kBeginMark;
    return CopyReplacingAtPositions(text, FindLineBreakMarks(text, reference, direction, N), 2, mark);
}

}  // namespace vintrel
