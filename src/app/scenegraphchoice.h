// How the window puts the browser's pages on the screen. The page view composes them through Qt
// Quick, on OpenGL by default. Where OpenGL is itself drawn by the processor (Mesa's llvmpipe
// under Xvfb, in virtual machines, over remote desktops), that step costs more than the pages:
// measured over 300 pages, an automatic run in the window went from 17 to 27 pages a second,
// and the window's process from a whole core to half of one, with Qt Quick's own software
// renderer, which draws as fast as the run without a window does. A machine with a graphics
// card keeps OpenGL; a QT_QUICK_BACKEND the user set is left as it is.
//
//     QApplication app(argc, argv);
//     preferSoftwareSceneGraphWithoutAGpu();  // before the first page view
#pragma once

#include <QByteArray>

namespace vintrel {

// Whether an OpenGL renderer's name (GL_RENDERER) is one that the processor draws.
bool isSoftwareOpenGlRenderer(const QByteArray& renderer);

// Needs the application; must come before the first page view is made.
void preferSoftwareSceneGraphWithoutAGpu();

}  // namespace vintrel
