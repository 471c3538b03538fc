/*
 * Helpers that look at the running test process and its files from outside the code under test.
 * Two read folder paths from the environment, two handle files in a given directory, and three
 * read the Linux /proc tree for descriptors, threads and children. They keep no state between
 * calls apart from one compiled pattern, so a test can take a count before and after an action and
 * compare the two.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace TestSupport {

QString fakebrewDir() {
    return QString::fromLocal8Bit(qgetenv("CELLARIX_FAKEBREW_DIR"));
}

QString sourceDir() {
    return QString::fromLocal8Bit(qgetenv("CELLARIX_SOURCE_DIR"));
}

// Returns an empty string when the file cannot be opened; an existing file of that name is
// truncated and replaced.
QString writeExecutable(const QString& directory, const QString& name, const QByteArray& body) {
    const QString path = QDir(directory).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(body);
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther);
    return path;
}

// The listing holds the directory open while it reads, so its own descriptor is counted too;
// compare two results rather than trusting one as absolute.
int openDescriptorCount() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)
                   .size());
}

int threadCount() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Multiline mode lets ^ match at the start of the Threads line in the middle of the status
    // text.
    static const QRegularExpression threads(QStringLiteral("^Threads:\\s+(\\d+)"),
                                            QRegularExpression::MultilineOption);
    const auto match = threads.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QList<pid_t> childProcesses() {
    QList<pid_t> children;
    const pid_t self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        // A process can end between the listing and this open; it is then skipped.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name may hold spaces and parentheses; the fields after it follow the
        // last ')'.
        const int close = text.lastIndexOf(')');
        // For "12 (a b) S 7 ..." the text two past the ')' is "S 7 ...", so field 0 is the state
        // and field 1 the parent id.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == self)
            children.append(pid);
    }
    return children;
}

QStringList filesWithPrefix(const QString& directory, const QString& prefix) {
    return QDir(directory).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Dirs |
                                                                      QDir::System | QDir::Hidden |
                                                                      QDir::NoDotAndDotDot);
}

} // namespace TestSupport
