/*
 * Feeds RendererChoice::decide made-up facts and compares the renderer it picks, so no GPU,
 * display or real environment variable takes part. Each row of decide_data gives the variables,
 * the device flag, the OpenGL answer, the expected renderer and whether that answer may be asked
 * for. decide() turns the row into a Facts object whose callback counts its calls, which checks
 * the order of the decision as well as its result. platformNotChecked covers facts left at their
 * defaults.
 */
#include "app/RendererChoice.h"

#include <QTest>

// Test columns carry their values through Qt's meta-type system, so the enum is declared to it
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(RendererChoice::Renderer)

// Which scene graph the panel draws with, from the environment, the GPU device and what OpenGL
// says it renders with.
class RendererChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decide_data() {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<bool>("hasRenderDevice");
        QTest::addColumn<QString>("glRenderer");
        QTest::addColumn<RendererChoice::Renderer>("expected");
        QTest::addColumn<bool>("asksOpenGL");

        using R = RendererChoice::Renderer;
        // Both names contain "LLVM 15.0.6", yet only the first is a software rasteriser: a match
        // on "LLVM" alone would fail the "GPU driver" row.
        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        const QString radeon = QStringLiteral("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)");

        QTest::newRow("GPU driver") << QStringList() << true << radeon << R::Default << true;
        QTest::newRow("llvmpipe") << QStringList() << true << llvmpipe << R::Software << true;
        QTest::newRow("softpipe") << QStringList() << true << QStringLiteral("softpipe")
                                  << R::Software << true;
        QTest::newRow("classic swrast")
            << QStringList() << true << QStringLiteral("Software Rasterizer") << R::Software
            << true;
        // A null name stands for a context that could not be made; the callback is still called
        // once to find that out.
        QTest::newRow("no GL context") << QStringList() << true << QString() << R::Software << true;
        // Without a render node Mesa can only rasterise in software: no context is needed.
        QTest::newRow("no render node") << QStringList() << false << radeon << R::Software << false;
        // The radeon name would lead to Default, so Software here can only come from the variable.
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=1")
            << QStringList{QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1")} << true << radeon
            << R::Software << false;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=true")
            << QStringList{QStringLiteral("LIBGL_ALWAYS_SOFTWARE=true")} << true << radeon
            << R::Software << false;
        QTest::newRow("LIBGL_ALWAYS_SOFTWARE=0")
            << QStringList{QStringLiteral("LIBGL_ALWAYS_SOFTWARE=0")} << true << radeon
            << R::Default << true;
        QTest::newRow("GALLIUM_DRIVER=llvmpipe")
            << QStringList{QStringLiteral("GALLIUM_DRIVER=llvmpipe")} << true << radeon
            << R::Software << false;
        QTest::newRow("GALLIUM_DRIVER=radeonsi")
            << QStringList{QStringLiteral("GALLIUM_DRIVER=radeonsi")} << true << radeon
            << R::Default << true;
        // The user's choice holds, even on a software rasteriser or with no GPU at all.
        QTest::newRow("QT_QUICK_BACKEND set") << QStringList{QStringLiteral("QT_QUICK_BACKEND=rhi")}
                                              << false << llvmpipe << R::Default << false;
        // Alone, LIBGL_ALWAYS_SOFTWARE=1 gives Software; the backend variable beside it must win.
        QTest::newRow("QSG_RHI_BACKEND set")
            << QStringList{QStringLiteral("QSG_RHI_BACKEND=opengl"),
                           QStringLiteral("LIBGL_ALWAYS_SOFTWARE=1")}
            << true << llvmpipe << R::Default << false;
        // Set but empty counts as no choice, so the llvmpipe answer decides.
        QTest::newRow("QT_QUICK_BACKEND empty") << QStringList{QStringLiteral("QT_QUICK_BACKEND=")}
                                                << true << llvmpipe << R::Software << true;
    }
    void decide() {
        QFETCH(QStringList, variables);
        QFETCH(bool, hasRenderDevice);
        QFETCH(QString, glRenderer);
        QFETCH(RendererChoice::Renderer, expected);
        QFETCH(bool, asksOpenGL);

        RendererChoice::Facts facts;
        for (const QString& variable : variables) {
            // Splits at the first '=': "QSG_RHI_BACKEND=opengl" has it at 15, giving left(15) as
            // the name and mid(16) as the value. Each entry needs an '=', or the whole text would
            // become both.
            const qsizetype equals = variable.indexOf(QLatin1Char('='));
            facts.environment.insert(variable.left(equals), variable.mid(equals + 1));
        }
        facts.checksRenderDevice = true;
        facts.hasRenderDevice = hasRenderDevice;
        int asked = 0;
        facts.glRenderer = [&] {
            ++asked;
            return glRenderer;
        };
        QCOMPARE(RendererChoice::decide(facts), expected);
        // Making a GL context loads the driver: only when nothing cheaper decided.
        QCOMPARE(asked, asksOpenGL ? 1 : 0);
    }

    // Where the platform is not checked (macOS, Windows, a headless platform), Qt Quick chooses.
    void platformNotChecked() {
        // No callback is set, so the outcome rests on the environment alone.
        RendererChoice::Facts facts;
        QCOMPARE(RendererChoice::decide(facts), RendererChoice::Renderer::Default);
        facts.environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
        QCOMPARE(RendererChoice::decide(facts), RendererChoice::Renderer::Software);
    }
};

QTEST_GUILESS_MAIN(RendererChoiceTest)
#include "RendererChoiceTest.moc"
