// Whole-file reading and all-or-nothing appending for vintrel-extract.
#pragma once

#include "base/result.h"
#include "codepage/fileencoding.h"

#include <string>
#include <string_view>

namespace vintrel {

// The whole file as bytes. A failure's reason is the system's and names no file.
Result<std::string> readWholeFile(const std::string& path);

// Why an append in a file's encoding failed: the text has a character the encoding cannot
// hold (nothing was written), or the file could not be written (it is as it was).
struct EncodedAppendFailure {
    bool textNotEncodable = false;
    std::string reason;
};

// Appends the UTF-8 text to the file at path, all or nothing, under an exclusive lock on the
// file: in the file's own encoding when it has content (a UTF-8 byte-order mark at its start
// means UTF-8, anything else GB18030), else in chosen, a new UTF-8 file beginning with the
// mark. Gives the encoding written.
Result<FileEncoding, EncodedAppendFailure> appendInFileEncoding(const std::string& path, std::string_view utf8,
                                                                FileEncoding chosen);

}  // namespace vintrel
