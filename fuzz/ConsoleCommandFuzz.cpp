// Typed console input against arbitrary text: an accepted command is only ever arguments of the
// allowed shape, split at spaces; a refused one gives nothing to run or to keep in the history,
// and its message is one line with no control character that could move the console's cursor.
#include "FuzzCheck.h"

#include "console/ConsoleCommand.h"

#include <QString>

namespace {

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// The argument shape written out by hand: at most two dashes, a letter or digit, then letters,
// digits and @ + . _ / = -.
bool referenceArgumentRule(const QString& argument) {
    qsizetype i = 0;
    while (i < argument.size() && i < 2 && argument[i] == u'-')
        ++i;
    if (i >= argument.size() || !isAsciiLetterOrDigit(argument[i]))
        return false;
    for (++i; i < argument.size(); ++i) {
        if (!isAsciiLetterOrDigit(argument[i]) && !QStringLiteral("@+._/=-").contains(argument[i]))
            return false;
    }
    return true;
}

// Line breaks and controls that would move the cursor or start an escape sequence.
bool staysOnOneLine(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto detail = [&] { return QStringLiteral("typed: ") + visible(typed); };

    const ConsoleCommand::Parsed parsed = ConsoleCommand::parse(typed);
    if (parsed.rejection.isEmpty()) {
        for (const QString& argument : parsed.arguments)
            FUZZ_REQUIRE(referenceArgumentRule(argument), detail() + u'\n' + visible(argument));
        FUZZ_REQUIRE(parsed.arguments.isEmpty() == parsed.line.isEmpty(), detail());
        if (!parsed.arguments.isEmpty()) {
            FUZZ_REQUIRE(parsed.accepted(), detail());
            FUZZ_REQUIRE(parsed.line.startsWith(u"brew ") && staysOnOneLine(parsed.line), detail());
            // The history line holds exactly the arguments, in order.
            FUZZ_REQUIRE(parsed.line.sliced(5).split(u' ', Qt::SkipEmptyParts) == parsed.arguments,
                         detail());
        }
        // A command that may ask for the administrator's password is confirmed first.
        if (ConsoleCommand::mayNeedAdminPassword(parsed.arguments))
            FUZZ_REQUIRE(ConsoleCommand::destructiveReason(parsed.arguments).has_value(), detail());
    } else {
        FUZZ_REQUIRE(!parsed.accepted() && parsed.arguments.isEmpty() && parsed.line.isEmpty(),
                     detail());
        FUZZ_REQUIRE(staysOnOneLine(parsed.rejection),
                     detail() + u'\n' + visible(parsed.rejection));
    }
    return 0;
}
