// The release extractor against arbitrary bytes: whatever the archive says, nothing appears
// outside the destination folder, nothing inside it is a device, FIFO or socket, no file keeps
// a set-id bit, and every link resolves inside the destination.
#include "FuzzCheck.h"

#include "platform/ArchiveExtractor.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// One private folder per fuzzing process (below TMPDIR, which scripts/fuzz makes private too):
// the archive, the destination and an empty neighbour that must stay empty.
struct Sandbox {
    fs::path root;
    fs::path archive;
    fs::path destination;
    fs::path neighbour;

    Sandbox() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cellarix-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = fs::canonical(pattern);
        archive = root / "archive.zip";
        destination = root / "destination";
        neighbour = root / "neighbour";
        fs::create_directory(neighbour);
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Sandbox& sandbox() {
    static Sandbox instance;
    return instance;
}

bool isInside(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

void checkDestination(const Sandbox& box, const QString& detail) {
    // The sandbox holds exactly what the fuzzer put there.
    for (const fs::directory_entry& entry : fs::directory_iterator(box.root)) {
        const fs::path& path = entry.path();
        FUZZ_REQUIRE(path == box.archive || path == box.destination || path == box.neighbour,
                     detail + QString::fromStdString(path.string()));
    }
    FUZZ_REQUIRE(fs::is_empty(box.neighbour), detail);
    FUZZ_REQUIRE(fs::is_directory(fs::symlink_status(box.destination)), detail);

    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(box.destination)) {
        const QString where =
            detail + QStringLiteral("\nentry: ") + QString::fromStdString(entry.path().string());
        struct stat info {};
        FUZZ_REQUIRE(lstat(entry.path().c_str(), &info) == 0, where);
        FUZZ_REQUIRE(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode),
                     where);
        FUZZ_REQUIRE((info.st_mode & (S_ISUID | S_ISGID)) == 0, where);
        if (S_ISLNK(info.st_mode)) {
            // Where the link leads, resolving the links on the way; a loop leads nowhere.
            std::error_code error;
            const fs::path target = fs::weakly_canonical(entry.path(), error);
            if (!error)
                FUZZ_REQUIRE(isInside(target, box.destination),
                             where + QStringLiteral(" -> ") +
                                 QString::fromStdString(target.string()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sandbox& box = sandbox();
    std::error_code ignored;
    fs::remove_all(box.destination, ignored);
    fs::create_directory(box.destination);
    {
        QFile file(QString::fromStdString(box.archive.string()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const QString error =
        ArchiveExtractor::extractZip(QString::fromStdString(box.archive.string()),
                                     QString::fromStdString(box.destination.string()));
    checkDestination(box, QStringLiteral("result: ") + error);
    return 0;
}
