#include "engine/stretches.h"

#include "engine/textedits.h"

namespace vintrel {

void appendStretches(std::string& out, std::string_view Strall, std::string_view FirstStr,
                     std::string_view EndStr, std::string_view SplitStr)
{
    if (FirstStr.empty() && EndStr.empty()) {
        out.append(Strall);
        return;
    }
    if (EndStr.empty()) {
        const std::size_t at = findText(Strall, FirstStr);
        if (at != kNotFound)
            out.append(Strall.substr(at + FirstStr.size()));
        return;
    }
    if (FirstStr.empty()) {
        const std::size_t at = findText(Strall, EndStr);
        if (at != kNotFound)
            out.append(Strall.substr(0, at));
        return;
    }
    bool anyText = false;  // whether this call has appended anything yet
    std::size_t from = 0;
    for (;;) {
        const std::size_t opening = findText(Strall, FirstStr, from);
        if (opening == kNotFound)
            return;
        const std::size_t valueStart = opening + FirstStr.size();
        const std::size_t closing = findText(Strall, EndStr, valueStart);
        if (closing == kNotFound)
            return;  // an unclosed value is dropped with everything after it
        // Empty values before the first non-empty one leave no separator behind.
        if (anyText)
            out.append(SplitStr);
        out.append(Strall.substr(valueStart, closing - valueStart));
        anyText = anyText || closing > valueStart;
        // The closing text may also open the next value.
        from = closing;
    }
}

}  // namespace vintrel
