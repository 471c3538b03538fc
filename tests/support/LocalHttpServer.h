#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a fixed response
// (status, headers, body), HEAD gets the headers only, unknown paths get 404, and every request
// is recorded. One request per connection; the server closes it after answering.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    struct Response {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
    };

    struct Request {
        QByteArray method;
        QString path;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);

    // Listens on a free port of 127.0.0.1; false when that fails.
    bool listen();
    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString& path = QString()) const;

    void setRoute(const QString& path, Response response);
    // Answers `path` with `status` and a Location header.
    void setRedirect(const QString& path, const QUrl& location, int status = 302);
    void removeRoute(const QString& path);

    // Requests received so far for `path` (any method).
    int requestCount(const QString& path) const;
    const QList<Request>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    QTcpServer m_server;
    QHash<QString, Response> m_routes;
    QList<Request> m_requests;
};
