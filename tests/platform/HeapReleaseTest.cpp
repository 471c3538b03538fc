#include "platform/HeapRelease.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[maybe_unused]] qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

} // namespace

// Freed heap goes back to the system: what a Clear after long output relies on.
class HeapReleaseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Many small blocks, as console lines are, freed while one block above them stays in use:
    // the allocator cannot shrink its heap from the top and keeps the freed pages resident until
    // they are handed back.
    void freedBlocksBelowALiveOneAreReturned() {
#if !defined(__GLIBC__)
        QSKIP("the resident size is read from /proc on glibc systems");
#elif defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer replaces glibc's allocator and keeps freed blocks in quarantine");
#else
        constexpr std::size_t blockSize = 1000;
        constexpr std::size_t blockCount = 48 * 1024; // about 47 MiB
        std::vector<void*> blocks;
        blocks.reserve(blockCount);
        for (std::size_t i = 0; i < blockCount; ++i) {
            void* block = std::malloc(blockSize);
            QVERIFY(block);
            std::memset(block, int(i), blockSize);
            blocks.push_back(block);
        }
        void* pinned = std::malloc(blockSize);
        QVERIFY(pinned);
        std::memset(pinned, 1, blockSize);

        for (void* block : blocks)
            std::free(block);
        const qint64 freed = residentBytes();
        QVERIFY(freed > 0);

        HeapRelease::returnFreedMemory();
        const qint64 returned = residentBytes();
        std::free(pinned);

        const qint64 allocated = qint64(blockSize * blockCount);
        // At least three quarters of what was freed leaves the resident set.
        QVERIFY2(freed - returned > allocated * 3 / 4,
                 qPrintable(QStringLiteral("resident %1 MiB after the frees, %2 MiB after the "
                                           "release")
                                .arg(double(freed) / 1048576.0)
                                .arg(double(returned) / 1048576.0)));
#endif
    }
};

QTEST_GUILESS_MAIN(HeapReleaseTest)
#include "HeapReleaseTest.moc"
