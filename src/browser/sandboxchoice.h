// The browser's sandbox keeps a page that breaks its renderer away from the user's files. It
// cannot start as root, and as root it goes off only at its user's explicit word: the
// environment sets QTWEBENGINE_DISABLE_SANDBOX, or the engine's switches hold --no-sandbox
// (as Chromium itself asks).
//
//     if (const std::optional<QString> refusal = sandboxRefusal()) {
//         std::fprintf(stderr, "%s\n", qPrintable(*refusal));
//         return kExitSandboxRefused;
//     }
#pragma once

#include <QString>

#include <optional>

namespace vintrel {

// The exit code of a program that refused to start the browser without its sandbox.
constexpr int kExitSandboxRefused = 2;

// The one line that names the two ways on, when the process runs as root and its user has not
// switched the sandbox off; none when the browser may start.
std::optional<QString> sandboxRefusal();

}  // namespace vintrel
