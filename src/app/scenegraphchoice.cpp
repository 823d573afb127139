/*
 * Probes OpenGL once, in a throwaway offscreen context, for its renderer's name, and switches Qt
 * Quick to its own software scene graph when that name is a known processor-drawn renderer.
 */
#include "app/scenegraphchoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace vintrel {

bool isSoftwareOpenGlRenderer(const QByteArray& renderer)
{
    // Lowercased so that names reported as, say, "LLVMpipe" still match the lowercase words below.
    const QByteArray name = renderer.toLower();
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"}) {
        if (name.contains(software))
            return true;
    }
    return false;
}

void preferSoftwareSceneGraphWithoutAGpu()
{
    // A backend set through the environment wins, and nothing is probed then.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        return;
    QOpenGLContext context;
    if (!context.create())
        return;  // no OpenGL at all: Qt Quick chooses by itself
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // glGetString needs a current context; without one, nothing is changed.
    if (!context.makeCurrent(&surface))
        return;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const bool software = renderer != nullptr && isSoftwareOpenGlRenderer(QByteArray(renderer));
    context.doneCurrent();
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace vintrel
