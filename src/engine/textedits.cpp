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

// The byte of what that memchr looks for: the first UTF-8 continuation byte where there is
// one. In Chinese text every character starts with one of a few lead bytes (E4..E9) while its
// later bytes spread over 64 values, and labels tend to share their ends ("：") rather than
// their beginnings. A text without one is probed at its last byte.
std::size_t probeIndex(std::string_view what)
{
    for (std::size_t i = 0; i < what.size(); ++i) {
        if ((static_cast<unsigned char>(what[i]) & 0xC0) == 0x80)
            return i;
    }
    return what.size() - 1;
}

// Labels are short, and in Chinese text most false candidates differ in the first bytes already:
// a plain loop stops there sooner than a call to memcmp.
bool sameBytes(const char* a, const char* b, std::size_t length)
{
    if (length > 16)
        return std::memcmp(a, b, length) == 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

}  // namespace

std::size_t findText(std::string_view text, std::string_view what, std::size_t from)
{
    const std::size_t m = what.size();
    if (from > text.size() || m > text.size() - from)
        return kNotFound;
    if (m == 0)
        return from;
    const char* data = text.data();
    const std::size_t probe = probeIndex(what);
    const char probeByte = what[probe];
    // A match starting at s has its probe byte at s + probe, and s + m <= text.size().
    std::size_t at = from + probe;
    const std::size_t end = text.size() - (m - 1 - probe);
    while (at < end) {
        const void* hit = std::memchr(data + at, probeByte, end - at);
        if (!hit)
            return kNotFound;
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - data) - probe;
        if (sameBytes(data + start, what.data(), m))
            return start;
        at = start + probe + 1;
    }
    return kNotFound;
}

std::size_t findLastText(std::string_view text, std::string_view what, std::size_t last)
{
    const std::size_t m = what.size();
    if (m > text.size())
        return kNotFound;
    const std::size_t highestStart = std::min(last, text.size() - m);
    if (m == 0)
        return highestStart;
#ifdef __GLIBC__
    // memrchr for one byte, then compare: string_view::rfind compares at every position.
    const char* data = text.data();
    const std::size_t probe = probeIndex(what);
    std::size_t end = highestStart + probe + 1;  // the probe byte of a match lies in [probe, end)
    while (end > probe) {
        const void* hit = memrchr(data + probe, what[probe], end - probe);
        if (!hit)
            return kNotFound;
        const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - data) - probe;
        if (sameBytes(data + start, what.data(), m))
            return start;
        end = start + probe;
    }
    return kNotFound;
#else
    return text.rfind(what, highestStart);
#endif
}

std::vector<std::size_t> findAllText(std::string_view text, std::string_view what)
{
    std::vector<std::size_t> positions;
    for (std::size_t at = findText(text, what); at != kNotFound; at = findText(text, what, at + what.size()))
        positions.push_back(at);
    return positions;
}

void replaceAtPositions(std::string& text, const std::vector<std::size_t>& positions,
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

void appendReplacingAtPositions(std::string& out, std::string_view text, const std::vector<std::size_t>& positions,
                                std::size_t length, std::string_view replacement)
{
    std::size_t copied = 0;
    for (const std::size_t at : positions) {
        out.append(text.substr(copied, at - copied));
        out.append(replacement);
        copied = at + length;
    }
    out.append(text.substr(copied));
}

void replaceAllText(std::string& text, std::string_view what, std::string_view replacement)
{
    if (what.empty())
        return;
    if (replacement.size() > what.size()) {
        replaceAtPositions(text, findAllText(text, what), what.size(), replacement);
        return;
    }
    // Shrinking or equal: compact in one pass without a list of positions. The search reads only
    // the part at and after the read position, which the writes have not reached.
    char* data = text.data();
    std::size_t read = 0;
    std::size_t write = 0;
    for (;;) {
        const std::size_t at = findText(text, what, read);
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

void appendReplacingAll(std::string& out, std::string_view text, std::string_view what, std::string_view replacement)
{
    std::size_t copied = 0;
    for (std::size_t at = findText(text, what); at != kNotFound; at = findText(text, what, copied)) {
        out.append(text.substr(copied, at - copied));
        out.append(replacement);
        copied = at + what.size();
    }
    out.append(text.substr(copied));
}

}  // namespace vintrel
