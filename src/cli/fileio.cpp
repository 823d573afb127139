#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vintrel {

namespace {

std::string systemError() { return std::strerror(errno); }

// An open descriptor, closed when it goes unless close() closed it first to see the result.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (valid())
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    bool valid() const { return m_fd >= 0; }
    int get() const { return m_fd; }
    // False (errno set) when closing failed: written data may not have reached the file.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }
    // Hands the descriptor over, to be closed by its new owner.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

}  // namespace

Result<std::string> readWholeFile(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return Failure{systemError()};
    std::string contents;
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))
        contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Failure{systemError()};
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return contents;
}

namespace {

// Writes bytes at the end of the open file, whose length was formerLength, and closes it; on
// any failure the file is cut back to that length.
Result<void> appendAndClose(FileDescriptor& fd, const std::string& path, off_t formerLength, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::string reason = systemError();
            if (::ftruncate(fd.get(), formerLength) != 0)
                reason += " (and the partial append could not be removed: " + systemError() + ")";
            return Failure{std::move(reason)};
        }
        done += static_cast<std::size_t>(n);
    }
    if (!fd.close()) {
        std::string reason = systemError();
        // The data may not have reached the file; cut back whatever did.
        if (::truncate(path.c_str(), formerLength) != 0)
            reason += " (and the partial append could not be removed: " + systemError() + ")";
        return Failure{std::move(reason)};
    }
    return {};
}

}  // namespace

Result<FileEncoding, EncodedAppendFailure> appendInFileEncoding(const std::string& path, std::string_view utf8,
                                                                FileEncoding chosen)
{
    const auto fileFailure = [] { return Failure{EncodedAppendFailure{false, systemError()}}; };
    // Read as well: the first bytes of a file that has content say its encoding. A file this
    // user may write but not read is appended to as every file was before the choice: GB18030.
    FileDescriptor readWrite(::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    const bool readable = readWrite.valid();
    FileDescriptor fd(readable ? readWrite.release() : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!fd.valid())
        return fileFailure();
    // Other writers (the window, vintrel --collect) lock the file for each append; held until
    // the file is closed. A file system without locks appends unlocked.
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fileFailure();
    char start[kUtf8ByteOrderMark.size()];
    std::optional<std::string_view> fileStart;
    if (info.st_size > 0 && readable) {
        const ssize_t n = ::pread(fd.get(), start, sizeof start, 0);
        if (n < 0)
            return fileFailure();
        fileStart = std::string_view(start, static_cast<std::size_t>(n));
    }
    const AppendEncoding in = appendEncoding(info.st_size > 0, fileStart, chosen);
    Result<std::string> encoded = encodeForFile(utf8, in.encoding);
    if (!encoded)
        return Failure{EncodedAppendFailure{true, encoded.error()}};
    const std::string bytes = std::string(in.mark) + *encoded;
    if (Result<void> appended = appendAndClose(fd, path, info.st_size, bytes); !appended)
        return Failure{EncodedAppendFailure{false, appended.error()}};
    return in.encoding;
}

}  // namespace vintrel
