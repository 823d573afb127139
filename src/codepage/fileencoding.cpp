/*
 * Maps encoding names both ways, tells a file's encoding from its first bytes, picks the encoding
 * and mark an append writes, and turns UTF-8 text into that encoding. appendEncoding decides
 * through encodingOfFileStart; encodeForFile then hands GB18030 to utf8ToGb18030 and, for UTF-8,
 * only checks the text.
 */
#include "codepage/fileencoding.h"

#include "codepage/gb18030.h"
#include "codepage/utf8.h"

#include <algorithm>
#include <cctype>

namespace vintrel {

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    // Each char goes through unsigned char before tolower, so bytes above 0x7F never reach it as
    // negative values; "UTF-8" matches "utf-8".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<FileEncoding> fileEncodingNamed(std::string_view name)
{
    if (sameLetters(name, "gb18030"))
        return FileEncoding::Gb18030;
    if (sameLetters(name, "utf-8"))
        return FileEncoding::Utf8;
    return std::nullopt;
}

std::string_view fileEncodingName(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf8 ? "utf-8" : "gb18030";
}

std::string_view fileEncodingTitle(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf8 ? "UTF-8" : "GB18030";
}

FileEncoding encodingOfFileStart(std::string_view firstBytes)
{
    // substr clamps, so a start shorter than the mark, even an empty one, compares unequal and
    // gives GB18030.
    return firstBytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? FileEncoding::Utf8
                                                                                 : FileEncoding::Gb18030;
}

AppendEncoding appendEncoding(bool fileHasContent, std::optional<std::string_view> fileStart, FileEncoding chosen)
{
    // A file with content gets no mark again; an unreadable start counts as GB18030.
    if (fileHasContent)
        return {fileStart ? encodingOfFileStart(*fileStart) : FileEncoding::Gb18030, {}};
    return {chosen, chosen == FileEncoding::Utf8 ? kUtf8ByteOrderMark : std::string_view()};
}

Result<std::string> encodeForFile(std::string_view utf8, FileEncoding encoding)
{
    if (encoding == FileEncoding::Gb18030)
        return utf8ToGb18030(utf8);
    // The reported offset is 1-based: a bad byte at index 0 reads as byte 1.
    if (const std::size_t bad = findInvalidUtf8(utf8); bad != std::string_view::npos)
        return Failure{"文本不是有效的 UTF-8（第 " + std::to_string(bad + 1) + " 个字节）"};
    return std::string(utf8);
}

}  // namespace vintrel
