#include "codepage/gb18030.h"

#include "codepage/utf8.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace vintrel {

namespace {

class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid())
            iconv_close(m_handle);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

// Converts the whole input or nothing. A failure says that the system lacks the conversion, or
// gives invalidText with the input offset where the conversion stopped.
Result<std::string> convert(const char* to, const char* from, std::string_view input, std::string_view invalidText)
{
    IconvHandle cd(to, from);
    if (!cd.valid())
        return Failure{"系统不支持 GB18030 编码转换"};
    std::string out(input.size() + input.size() / 2 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t written = 0;
    while (true) {
        char* outPtr = out.data() + written;
        std::size_t outLeft = out.size() - written;
        const std::size_t rc = iconv(cd.get(), inLeft > 0 ? &in : nullptr, &inLeft, &outPtr, &outLeft);
        written = out.size() - outLeft;
        if (rc != static_cast<std::size_t>(-1)) {
            if (inLeft == 0)
                break;
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        return Failure{std::string(invalidText) + "（第 " + std::to_string(input.size() - inLeft + 1) + " 个字节）"};
    }
    out.resize(written);
    return out;
}

// One bit per character of the Basic Multilingual Plane: set when GB18030 stores it in two
// bytes. Characters beyond the plane always take four bytes, ASCII one.
class TwoByteTable {
public:
    TwoByteTable()
    {
        IconvHandle cd("GB18030", "UTF-32LE");
        if (!cd.valid())
            return;
        for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            const std::array<char, 4> in = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF), 0, 0};
            std::array<char, 8> out{};
            char* inPtr = const_cast<char*>(in.data());
            std::size_t inLeft = in.size();
            char* outPtr = out.data();
            std::size_t outLeft = out.size();
            if (iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)
                && out.size() - outLeft == 2)
                m_bits[cp / 64] |= std::uint64_t{1} << (cp % 64);
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    bool twoBytes(char32_t cp) const { return cp <= 0xFFFF && (m_bits[cp / 64] >> (cp % 64) & 1) != 0; }

private:
    std::array<std::uint64_t, 0x10000 / 64> m_bits{};
};

const TwoByteTable& twoByteTable()
{
    static const TwoByteTable table;  // immutable once built; the build is thread-safe
    return table;
}

}  // namespace

Result<std::string> utf8ToGb18030(std::string_view utf8)
{
    // Checked here first: iconv's UTF-8 reader is lenient about some forms (and says nothing
    // about where), and a clear offset helps the user find the bad byte.
    const std::size_t bad = findInvalidUtf8(utf8);
    if (bad != std::string_view::npos)
        return Failure{"文本不是有效的 UTF-8（第 " + std::to_string(bad + 1) + " 个字节）"};
    return convert("GB18030", "UTF-8", utf8, "文本无法转换为 GB18030");
}

Result<std::string> gb18030ToUtf8(std::string_view gb18030)
{
    return convert("UTF-8", "GB18030", gb18030, "文本不是有效的 GB18030");
}

std::size_t gbkWidth(std::string_view utf8)
{
    const TwoByteTable& table = twoByteTable();
    std::size_t width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++width;
            ++pos;
            continue;
        }
        const Utf8Character c = DecodeUtf8At(utf8, pos);
        width += (c.valid && table.twoBytes(c.codePoint)) ? 2 : 1;
        pos += c.length;
    }
    return width;
}

}  // namespace vintrel
