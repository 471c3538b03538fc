#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

#include <sys/types.h>

// Runs this test program again as the throw-away account that scripts/sudo-test-user sets up.
// The real sudo never asks root for a password, so the password path can only be exercised as an
// ordinary user; the parent (root) starts the child through runuser and hands it the account's
// password on standard input, never in an argument list or the environment.
class RunAsUser {
public:
    struct Outcome {
        int exitCode = -1; // -1: it did not start, crashed or was stopped
        QByteArray output;
        QByteArray errors;
    };

    static constexpr char userName[] = "cellarix-sudotest";

    // The arguments after the child's role flag when this process is the child, nothing when it
    // is the parent.
    static std::optional<QStringList> childArguments();
    // In the child: the password the parent wrote as the first line of standard input.
    static std::optional<QString> readPassword();

    // Checks everything the child needs, including that the account can start this program;
    // returns why it cannot be used (for a skip message) or an empty string.
    QString prepare();
    const QByteArray& password() const { return m_password; }
    // Gives `path` to the account, so that the child can write below it.
    bool handOver(const QString& path) const;
    // Runs this program as the account with the role flag and `arguments`, TMPDIR set to
    // `temporaryDirectory`, and waits at most `limit` for it (then kills it).
    Outcome run(const QStringList& arguments, const QString& temporaryDirectory,
                std::chrono::milliseconds limit = std::chrono::minutes(2)) const;

private:
    Outcome start(const QStringList& arguments, const QString& temporaryDirectory,
                  std::chrono::milliseconds limit) const;

    QByteArray m_password;
    QString m_runuser;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};
