#include "engine/linebreakmarks.h"

#include "engine/textedits.h"

#include <algorithm>
#include <cstring>

namespace vintrel {

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The first CR LF that begins at or after from.
std::size_t findLineBreak(std::string_view text, std::size_t from)
{
    const char* data = text.data();
    while (from + 1 < text.size()) {
        const void* hit = std::memchr(data + from, '\r', text.size() - 1 - from);
        if (!hit)
            return kNotFound;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (data[at + 1] == '\n')
            return at;
        from = at + 1;
    }
    return kNotFound;
}

// The last CR LF that begins at or before last, but not at the text's first byte.
std::size_t findLineBreakBefore(std::string_view text, std::size_t last)
{
    const char* data = text.data();
    std::size_t end = std::min(last + 2, text.size());  // the LF lies below end
    while (end > 2) {
#ifdef __GLIBC__
        const void* hit = memrchr(data + 2, '\n', end - 2);
        if (!hit)
            return kNotFound;
        const std::size_t lineFeed = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
#else
        std::size_t lineFeed = end - 1;
        while (lineFeed >= 2 && data[lineFeed] != '\n')
            --lineFeed;
        if (lineFeed < 2)
            return kNotFound;
#endif
        if (data[lineFeed - 1] == '\r')
            return lineFeed - 1;
        end = lineFeed;
    }
    return kNotFound;
}

// Forwards: from each occurrence count line breaks onwards; after a mark the next occurrence is
// looked for from the mark on, so occurrences inside a counted stretch are passed over.
std::vector<std::size_t> forwardMarks(std::string_view text, std::string_view reference, int N)
{
    std::vector<std::size_t> marks;
    const std::string_view afterLeadingMark = reference.substr(std::min(reference.size(), kEndMark.size()));
    std::size_t scanFrom = findText(text, reference);
    while (scanFrom != kNotFound) {
        std::size_t lineBreak = findLineBreak(text, scanFrom);
        for (int seen = 1; lineBreak != kNotFound && seen < N; ++seen)
            lineBreak = findLineBreak(text, lineBreak + 2);
        if (lineBreak == kNotFound)
            break;
        marks.push_back(lineBreak);
        const std::size_t afterMark = lineBreak + 2;
        // In the marked text the mark itself stands at lineBreak, so a reference that begins
        // with the end mark can occur right there. The mark is no line break, so the count then
        // starts after it.
        if (startsWith(reference, kEndMark) && startsWith(text.substr(afterMark), afterLeadingMark))
            scanFrom = afterMark;
        else
            scanFrom = findText(text, reference, afterMark);
    }
    return marks;
}

// Backwards: from the last occurrence count line breaks downwards; after a mark the next
// occurrence must lie wholly before the mark (or end with the mark itself).
std::vector<std::size_t> backwardMarks(std::string_view text, std::string_view reference, int N)
{
    std::vector<std::size_t> marks;
    const std::string_view beforeTrailingMark =
        reference.substr(0, reference.size() - std::min(reference.size(), kBeginMark.size()));
    std::size_t occurrence = findLastText(text, reference, kNotFound);
    std::size_t limit = text.size();  // bytes below limit are as in the unmarked text
    while (occurrence != kNotFound) {
        // A reference that is the begin mark alone can stand on the mark at limit, which is no
        // line break: the count starts below it.
        std::size_t lineBreak = findLineBreakBefore(text, std::min(occurrence, limit - 1));
        for (int seen = 1; lineBreak != kNotFound && seen < N; ++seen)
            lineBreak = lineBreak == 0 ? kNotFound : findLineBreakBefore(text, lineBreak - 1);
        if (lineBreak == kNotFound)
            break;
        marks.push_back(lineBreak);
        limit = lineBreak;
        const std::string_view before = text.substr(0, lineBreak);
        if (endsWith(reference, kBeginMark) && endsWith(before, beforeTrailingMark))
            occurrence = lineBreak - beforeTrailingMark.size();
        else
            occurrence = findLastText(before, reference, kNotFound);
    }
    std::reverse(marks.begin(), marks.end());
    return marks;
}

}  // namespace

std::vector<std::size_t> findLineBreakMarks(std::string_view text, std::string_view reference,
                                            MarkDirection direction, int N)
{
    // An empty reference would be found everywhere and the marking would never end; it sets no
    // marks (the field plan leaves such anchors out in the first place). N <= 0 is never reached
    // by the count.
    if (reference.empty() || N <= 0)
        return {};
    return direction == MarkDirection::Forwards ? forwardMarks(text, reference, N)
                                                : backwardMarks(text, reference, N);
}

}  // namespace vintrel
