#pragma once

#include <QNetworkRequest>
#include <QUrl>

#include <chrono>

class QNetworkReply;

// The HTTP requests of the self-update share these rules.
namespace ReleaseRequests {

// A GET or HEAD request that follows redirects (never from HTTPS down to HTTP) and gives up when
// nothing arrives for `timeout`.
QNetworkRequest make(const QUrl& url, std::chrono::milliseconds timeout);

// True when the reply finished without a transport error as an HTTP 200.
bool answeredOK(const QNetworkReply* reply);

} // namespace ReleaseRequests
