#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// A private file in the user's temporary directory, named "Cellarix-" + a prefix + a fresh
// upper-case UUID + a suffix. It is created empty, owner-only and never over an existing path, so
// nothing else can have planted or be reading it. Whoever holds the last reference removes it
// (the destructor does at the latest); a failure to remove it is ignored.
class TemporaryFile {
public:
    // Creates the file in QDir::tempPath(); nothing, with the reason in `error`, when it cannot.
    static std::shared_ptr<TemporaryFile> create(const QString& prefix, const QString& suffix,
                                                 QString* error = nullptr);

    // A fresh name for such a file (or folder) in `directory`; nothing is created.
    static QString uniquePath(const QString& directory, const QString& prefix,
                              const QString& suffix);

    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& path() const { return m_path; }

    // The whole content; nothing when the file cannot be opened or read.
    std::optional<QByteArray> readAll() const;

    // Removes the file now; later calls do nothing.
    void remove();

private:
    explicit TemporaryFile(QString path) : m_path(std::move(path)) {}

    QString m_path;
    bool m_removed = false;
};
