#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

Result<void> appendToFile(const std::string& path, std::string_view bytes)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!fd.valid())
        return Failure{systemError()};
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return Failure{systemError()};
    const off_t formerLength = info.st_size;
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

}  // namespace vintrel
