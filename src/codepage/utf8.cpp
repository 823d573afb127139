/*
 * Decodes UTF-8 strictly one character at a time, finds the first invalid byte by walking forward
 * with DecodeUtf8At, and steps backward over characters by their continuation bytes without
 * validating them.
 */
#include "codepage/utf8.h"

namespace vintrel {

Utf8Character DecodeUtf8At(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return {lead, 1, true};
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t lowest = 0;
    // Lead bytes C0, C1, F5 to FF and lone continuation bytes leave extra at 0 and so are invalid.
    if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; cp = lead & 0x1F; lowest = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; cp = lead & 0x0F; lowest = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; cp = lead & 0x07; lowest = 0x10000; }
    const Utf8Character invalid{lead, 1, false};
    // The last continuation byte sits at pos + extra; a sequence cut off by the text's end is one
    // invalid byte.
    if (extra == 0 || pos + extra >= text.size())
        return invalid;
    for (std::size_t i = 1; i <= extra; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80)
            return invalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    // lowest rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return invalid;
    return {cp, extra + 1, true};
}

std::size_t findInvalidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        // ASCII runs are the bulk of most texts; skip them without decoding.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const Utf8Character c = DecodeUtf8At(text, pos);
        if (!c.valid)
            return pos;
        pos += c.length;
    }
    return std::string_view::npos;
}

std::size_t utf8CharacterStartBefore(std::string_view text, std::size_t position)
{
    // position 0 would wrap around. For "a中" and position 4, start goes 3, 2, then stops at 1, the
    // lead byte.
    std::size_t start = position - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

std::string_view withoutLastCharacters(std::string_view text, std::size_t count)
{
    std::size_t end = text.size();
    // Once end reaches 0 the loop stops, so a count beyond the text's characters gives the empty
    // text.
    for (std::size_t i = 0; i < count && end > 0; ++i)
        end = utf8CharacterStartBefore(text, end);
    return text.substr(0, end);
}

}  // namespace vintrel
