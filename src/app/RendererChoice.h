#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

// Which scene graph the panel draws with. Where OpenGL is only a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast: virtual machines, remote desktops, machines without a GPU
// driver), Qt Quick's OpenGL renderer repaints the whole window for every frame on the CPU;
// Qt Quick's software renderer repaints only what changed and loads no GL driver. A renderer
// the user names (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is always kept.
class RendererChoice {
public:
    enum class Renderer {
        Default,  // Qt Quick's own choice (OpenGL, Metal, Vulkan…)
        Software, // Qt Quick's software scene graph
    };

    // What the decision rests on. `hasRenderDevice` says whether the machine has a GPU render
    // node; `glRenderer` is asked (it creates a GL context) only when nothing cheaper decides,
    // and returns GL_RENDERER, or an empty text when no context could be made.
    struct Facts {
        QProcessEnvironment environment;
        bool checksRenderDevice = false;
        bool hasRenderDevice = false;
        std::function<QString()> glRenderer;
    };

    static Renderer decide(const Facts& facts);
    // Whether GL_RENDERER names a software rasteriser.
    static bool isSoftwareRasteriser(const QString& glRenderer);

    // Decides for this machine and sets Qt Quick's graphics API accordingly. Call once the
    // QGuiApplication exists and before the first Qt Quick window.
    static Renderer apply();
};
