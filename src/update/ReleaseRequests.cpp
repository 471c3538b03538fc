/*
 * Builds the updater's requests and judges their replies by one strict rule.
 */
#include "update/ReleaseRequests.h"

#include <QNetworkReply>

namespace ReleaseRequests {

QNetworkRequest make(const QUrl& url, std::chrono::milliseconds timeout) {
    QNetworkRequest request(url);
    request.setTransferTimeout(int(timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

bool answeredOK(const QNetworkReply* reply) {
    // Both tests are needed: a 204 also ends without an error, and a missing status converts to 0.
    return reply->error() == QNetworkReply::NoError &&
           reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

} // namespace ReleaseRequests
