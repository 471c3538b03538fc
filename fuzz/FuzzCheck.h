#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property stops the fuzzer with the expression and a description of the input, so
// the crash file libFuzzer writes comes with the reason.
[[noreturn]] inline void fuzzFailure(const char* expression, const char* file, int line,
                                     const QString& detail) {
    std::fprintf(stderr, "%s:%d: property violated: %s\n%s\n", file, line, expression,
                 qUtf8Printable(detail));
    std::abort();
}

#define FUZZ_REQUIRE(condition, detail)                                                            \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(#condition, __FILE__, __LINE__, (detail));                                 \
    } while (false)

// Text with every character outside printable ASCII written as \u{hex}, for failure reports.
inline QString visible(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out.append(c);
        else
            out.append(QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16));
    }
    return out;
}
