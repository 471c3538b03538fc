#include "app/RendererChoice.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#if QT_CONFIG(opengl)
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#endif

namespace {

// Mesa's reading of a boolean variable: "1", "true", "y", "yes" (any case) are true.
bool mesaTrue(const QString& value) {
    const QString text = value.trimmed().toLower();
    return text == QLatin1String("1") || text == QLatin1String("true") ||
           text == QLatin1String("y") || text == QLatin1String("yes");
}

bool namesSoftwareDriver(const QString& driver) {
    const QString name = driver.trimmed().toLower();
    return name == QLatin1String("llvmpipe") || name == QLatin1String("softpipe") ||
           name == QLatin1String("swrast");
}

// Mesa's hardware drivers render through /dev/dri/renderD*; without one it can only rasterise
// in software.
bool hasRenderNode() {
    return !QDir(QStringLiteral("/dev/dri"))
                .entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files)
                .isEmpty();
}

QString queryGlRenderer() {
#if QT_CONFIG(opengl)
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* name = context.functions()->glGetString(GL_RENDERER);
    const QString renderer =
        name ? QString::fromLatin1(reinterpret_cast<const char*>(name)) : QString();
    context.doneCurrent();
    return renderer;
#else
    return {};
#endif
}

} // namespace

bool RendererChoice::isSoftwareRasteriser(const QString& glRenderer) {
    // Mesa names them "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer".
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (glRenderer.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

RendererChoice::Renderer RendererChoice::decide(const Facts& facts) {
    const QProcessEnvironment& env = facts.environment;
    // The user's own choice, whatever it is.
    if (!env.value(QStringLiteral("QT_QUICK_BACKEND")).isEmpty() ||
        !env.value(QStringLiteral("QSG_RHI_BACKEND")).isEmpty())
        return Renderer::Default;
    if (mesaTrue(env.value(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"))) ||
        namesSoftwareDriver(env.value(QStringLiteral("GALLIUM_DRIVER"))))
        return Renderer::Software;
    if (facts.checksRenderDevice && !facts.hasRenderDevice)
        return Renderer::Software;
    if (!facts.glRenderer)
        return Renderer::Default;
    const QString renderer = facts.glRenderer();
    // No GL context at all: OpenGL could not draw the panel either.
    return renderer.isEmpty() || isSoftwareRasteriser(renderer) ? Renderer::Software
                                                                : Renderer::Default;
}

RendererChoice::Renderer RendererChoice::apply() {
    Facts facts;
    facts.environment = QProcessEnvironment::systemEnvironment();
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Elsewhere (macOS, Windows) Qt Quick draws with the system's own GPU API.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        facts.checksRenderDevice = true;
        facts.hasRenderDevice = hasRenderNode();
        facts.glRenderer = queryGlRenderer;
    }
#endif
    const Renderer renderer = decide(facts);
    if (renderer == Renderer::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return renderer;
}
