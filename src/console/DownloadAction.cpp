/*
 * Builds the values that carry the meaning of one output line. Each factory here starts from a
 * default action, sets the kind and fills only the fields that kind uses. The rest keep their
 * defaults, so the defaulted equality can compare whole actions whatever their kind.
 */
#include "console/DownloadAction.h"

DownloadAction DownloadAction::start(const QString& url, const QString& fileName) {
    DownloadAction action;
    action.kind = Kind::Start;
    action.url = url;
    action.fileName = fileName;
    return action;
}

DownloadAction DownloadAction::progress(double fraction) {
    DownloadAction action;
    action.kind = Kind::Progress;
    action.fraction = fraction;
    return action;
}

DownloadAction DownloadAction::bytes(qint64 received, qint64 total,
                                     const std::optional<QString>& name, bool complete) {
    DownloadAction action;
    action.kind = Kind::Bytes;
    action.received = received;
    action.total = total;
    action.name = name;
    action.complete = complete;
    return action;
}

DownloadAction DownloadAction::finish() {
    DownloadAction action;
    action.kind = Kind::Finish;
    return action;
}
