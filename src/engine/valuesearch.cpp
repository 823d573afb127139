/*
 * Turns the append-style helpers into functions that return a new string: FindStrMulti fills an
 * empty result through appendStretches, and MarkLineBreaks copies the text while replacing the
 * line breaks that findLineBreakMarks picks.
 */
#include "engine/valuesearch.h"

#include "engine/linebreakmarks.h"
#include "engine/stretches.h"
#include "engine/textedits.h"

namespace vintrel {

std::string FindStrMulti(std::string_view Strall, std::string_view FirstStr,
                         std::string_view EndStr, std::string_view SplitStr)
{
    std::string result;
    appendStretches(result, Strall, FirstStr, EndStr, SplitStr);
    return result;
}

std::string MarkLineBreaks(std::string_view text, std::string_view reference,
                           MarkDirection direction, int N)
{
    const std::string_view mark = direction == MarkDirection::Forwards ? kEndMark : kBeginMark;
    const auto marks = findLineBreakMarks(text, reference, direction, N);
    std::string result;
    // Reserving a whole mark on top of the text per position is more than enough, since each mark
    // also takes the place of two bytes.
    result.reserve(text.size() + marks.size() * mark.size());
    // 2 is the length of the CR LF replaced at each position.
    appendReplacingAtPositions(result, text, marks, 2, mark);
    return result;
}

}  // namespace vintrel
