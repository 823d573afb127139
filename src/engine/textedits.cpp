#include "engine/textedits.h"

#include <algorithm>
#include <cstring>

namespace vintrel {

namespace {

void copyBytes(char* target, std::string_view source)
{
    if (!source.empty())
        std::memcpy(target, source.data(), source.size());
}

}  // namespace

std::size_t FindText(std::string_view text, std::string_view what, std::size_t from)
{
    if (from > text.size())
        return kNotFound;
#ifdef __GLIBC__
    // glibc's memmem skips ahead by byte pairs; string_view::find stops at every copy of the
    // first byte, which in Chinese UTF-8 text (lead bytes E4..E9) is a few bytes apart. For
    // short stretches the plain search has less start-up cost.
    if (text.size() - from >= 256 && what.size() >= 2) {
        const void* hit = memmem(text.data() + from, text.size() - from, what.data(), what.size());
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : kNotFound;
    }
#endif
    return text.find(what, from);
}

std::size_t FindLastText(std::string_view text, std::string_view what, std::size_t last)
{
    const std::size_t m = what.size();
    if (m > text.size())
        return kNotFound;
    const std::size_t highestStart = std::min(last, text.size() - m);
    if (m == 0)
        return highestStart;
#ifdef __GLIBC__
    // Look for the last byte of what with memrchr and compare the rest: string_view::rfind
    // compares at every position.
    const char* data = text.data();
    std::size_t limit = highestStart + m;  // the last byte lies in [m - 1, limit)
    while (limit >= m) {
        const void* hit = memrchr(data + m - 1, what.back(), limit - (m - 1));
        if (!hit)
            return kNotFound;
        const std::size_t lastByte = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const std::size_t start = lastByte + 1 - m;
        if (std::memcmp(data + start, what.data(), m - 1) == 0)
            return start;
        limit = lastByte;
    }
    return kNotFound;
#else
    return text.rfind(what, highestStart);
#endif
}

std::vector<std::size_t> FindAllText(std::string_view text, std::string_view what)
{
    std::vector<std::size_t> positions;
    for (std::size_t at = FindText(text, what); at != kNotFound; at = FindText(text, what, at + what.size()))
        positions.push_back(at);
    return positions;
}

void ReplaceAtPositions(std::string& text, const std::vector<std::size_t>& positions,
                        std::size_t length, std::string_view replacement)
{
    if (positions.empty())
        return;
    const std::size_t oldSize = text.size();
    if (replacement.size() <= length) {
        // Shrinking: move every stretch forwards; the write position never passes the read one.
        char* data = text.data();
        std::size_t write = positions.front();
        for (std::size_t i = 0; i < positions.size(); ++i) {
            copyBytes(data + write, replacement);
            write += replacement.size();
            const std::size_t from = positions[i] + length;
            const std::size_t to = i + 1 < positions.size() ? positions[i + 1] : oldSize;
            std::memmove(data + write, data + from, to - from);
            write += to - from;
        }
        text.resize(write);
        return;
    }
    // Growing: make room at the end, then move the stretches backwards from the last one.
    const std::size_t growth = (replacement.size() - length) * positions.size();
    text.resize(oldSize + growth);
    char* data = text.data();
    std::size_t sourceEnd = oldSize;
    std::size_t targetEnd = oldSize + growth;
    for (std::size_t i = positions.size(); i-- > 0;) {
        const std::size_t stretchStart = positions[i] + length;
        const std::size_t stretchLength = sourceEnd - stretchStart;
        targetEnd -= stretchLength;
        std::memmove(data + targetEnd, data + stretchStart, stretchLength);
        targetEnd -= replacement.size();
        copyBytes(data + targetEnd, replacement);
        sourceEnd = positions[i];
    }
}

std::string CopyReplacingAtPositions(std::string_view text, const std::vector<std::size_t>& positions,
                                     std::size_t length, std::string_view replacement)
{
    std::string result;
    result.reserve(text.size() + positions.size() * replacement.size());
    std::size_t copied = 0;
    for (const std::size_t at : positions) {
        result.append(text.substr(copied, at - copied));
        result.append(replacement);
        copied = at + length;
    }
    result.append(text.substr(copied));
    return result;
}

void ReplaceAllText(std::string& text, std::string_view what, std::string_view replacement)
{
    if (what.empty())
        return;
    if (replacement.size() > what.size()) {
        ReplaceAtPositions(text, FindAllText(text, what), what.size(), replacement);
        return;
    }
    // Shrinking or equal: compact in one pass without a list of positions. The search reads only
    // the part at and after the read position, which the writes have not reached.
    char* data = text.data();
    std::size_t read = 0;
    std::size_t write = 0;
    for (;;) {
        const std::size_t at = FindText(text, what, read);
        const std::size_t stretchEnd = at == kNotFound ? text.size() : at;
        std::memmove(data + write, data + read, stretchEnd - read);
        write += stretchEnd - read;
        if (at == kNotFound)
            break;
        copyBytes(data + write, replacement);
        write += replacement.size();
        read = at + what.size();
    }
    text.resize(write);
}

}  // namespace vintrel
