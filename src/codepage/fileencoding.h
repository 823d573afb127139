// The two encodings an output file may have: GB18030 (the program's code page, no mark) or
// UTF-8 opened by a byte-order mark, which spreadsheet programs need to take it for UTF-8. A
// file keeps the encoding it was begun in: its first bytes say which it is.
//
//     const AppendEncoding in = appendEncoding(size > 0, firstBytes, chosen);
//     write(in.mark);                                              // a new UTF-8 file's mark
//     write(encodeForFile(utf8Text, in.encoding));
#pragma once

#include "base/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace vintrel {

enum class FileEncoding { Gb18030, Utf8 };

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// "gb18030" or "utf-8", as the command lines and the settings file name them; case does not
// matter. Any other name is none.
std::optional<FileEncoding> fileEncodingNamed(std::string_view name);
std::string_view fileEncodingName(FileEncoding encoding);
// The name as the user reads it in messages: "GB18030", "UTF-8".
std::string_view fileEncodingTitle(FileEncoding encoding);

// The encoding of a file that begins with these bytes (at least its first three, when it has
// them): UTF-8 when they are the byte-order mark, else GB18030.
FileEncoding encodingOfFileStart(std::string_view firstBytes);

// How an append writes into a file: a file with content keeps its own encoding (fileStart: its
// first bytes; none when the file cannot be read, which counts as GB18030, as every file was
// before there was a choice); an empty file takes the choice, UTF-8 beginning with the mark.
struct AppendEncoding {
    FileEncoding encoding;
    std::string_view mark;  // written before the text: the mark of a new UTF-8 file, else empty
};
AppendEncoding appendEncoding(bool fileHasContent, std::optional<std::string_view> fileStart, FileEncoding chosen);

// The UTF-8 text in the encoding, without a byte-order mark. Fails (saying at which byte) when
// the text is not valid UTF-8 or GB18030 cannot hold a character of it.
Result<std::string> encodeForFile(std::string_view utf8, FileEncoding encoding);

}  // namespace vintrel
