#include "PackageName.h"

#include <QRegularExpression>

namespace PackageName {

bool isValid(QStringView name) {
    // anchoredPattern uses \A and \z: a plain "$" would also accept a trailing line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9@+._/-]*")));
    if (!pattern.match(name).hasMatch())
        return false;
    for (const QStringView part : name.tokenize(u'/')) {
        if (part == u"." || part == u"..")
            return false;
    }
    return true;
}

QString shortName(const QString& name) {
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 || slash + 1 == name.size() ? name : name.sliced(slash + 1);
}

} // namespace PackageName
