/*
 * Records each notification call for tests to inspect and answers with predictable ids.
 */
#include "FakeNotifications.h"

uint FakeNotifications::Notify(const QString& appName, uint replacesId, const QString& icon,
                               const QString& summary, const QString& body,
                               const QStringList& actions, const QVariantMap& hints, int) {
    calls.append({appName, replacesId, icon, summary, body, actions, hints});
    // The size is read after the append, so the first call returns 41 and the second 42.
    return uint(calls.size() + 40);
}

QStringList FakeNotifications::GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body")};
}
