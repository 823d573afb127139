// Choices the program makes at start from what it finds: how the window draws its pages, and
// whether the browser may start without its sandbox.
#include "app/scenegraphchoice.h"
#include "browser/sandboxchoice.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace vintrel {
namespace {

// Renderer names as OpenGL drivers report them (GL_RENDERER).
TEST(SceneGraphChoice, TellsTheRenderersThatTheProcessorDraws)
{
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) UHD Graphics 620 (KBL GT2))", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSoftwareOpenGlRenderer(QByteArray(c.renderer)), c.software) << c.renderer;
}

// Restores an environment variable as it was when the guard was made.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
    }
    ~EnvironmentGuard()
    {
        if (m_was)
            qputenv(m_name, *m_was);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_was;
};

// As root the browser starts without its sandbox only at the user's word: --no-sandbox among the
// engine's switches, which are separated by blanks as on a command line.
TEST(SandboxChoice, AsRootNoSandboxAmongTheSwitchesIsTheUsersWord)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root is refused";
    const EnvironmentGuard disable("QTWEBENGINE_DISABLE_SANDBOX");
    const EnvironmentGuard flags("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const struct {
        const char* flags;  // nullptr: not set
        bool refused;
    } cases[] = {
        {nullptr, true},
        {"--no-sandbox", false},
        {"--disable-gpu --no-sandbox", false},
        {"--no-sandbox --disable-gpu --disable-background-networking", false},
        {"--disable-gpu", true},
        {"--disable-gpu,--no-sandbox", true},
        {"--no-sandboxes", true},
    };
    for (const auto& c : cases) {
        if (c.flags)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
        else
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        EXPECT_EQ(sandboxRefusal().has_value(), c.refused) << (c.flags ? c.flags : "(not set)");
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    EXPECT_FALSE(sandboxRefusal().has_value()) << "QTWEBENGINE_DISABLE_SANDBOX=1";
}

}  // namespace
}  // namespace vintrel
