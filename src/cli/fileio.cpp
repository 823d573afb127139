#include "fileio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vintrel {

namespace {

std::string systemError() { return std::strerror(errno); }

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& contents, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError();
        return false;
    }
    contents.clear();
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = systemError();
            ::close(fd);
            return false;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = systemError();
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = systemError();
        ::close(fd);
        return false;
    }
    const off_t formerLength = info.st_size;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!ok) {
        error = systemError();
        if (::ftruncate(fd, formerLength) != 0)
            error += " (and the partial append could not be removed: " + systemError() + ")";
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = systemError();
        // The data may not have reached the file; cut back whatever did.
        if (::truncate(path.c_str(), formerLength) != 0)
            error += " (and the partial append could not be removed: " + systemError() + ")";
        return false;
    }
    return true;
}

}  // namespace vintrel
