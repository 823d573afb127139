// vintrel --collect: the saved automatic collection without a window (see collectoptions.h).
#pragma once

namespace vintrel {

// Runs before any QApplication exists: it makes its own, on the offscreen platform. Returns
// the process's exit code.
int runCollect(int argc, char** argv);

}  // namespace vintrel
