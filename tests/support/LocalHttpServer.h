#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: each path answers with a fixed response
// (status, headers, body), HEAD gets the headers only, unknown paths get 404, and every request
// is recorded. One request per connection; the server closes it after answering. A route can be
// held, so that its answer stops part way until the test lets it go on: that keeps a client in
// the middle of a transfer for as long as the test looks.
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

    // From now on, answers of `path` send the head and the first `bodyBytes` of the body (all of
    // it when the body is shorter), then wait for resume(). The last `trickle` bytes of that part
    // go out one at a time, a tick apart: a client that reports its progress at intervals (Qt's
    // network reply does so at most every 100 ms) has then reported it before the answer stops.
    void holdRoute(const QString& path, qsizetype bodyBytes = 0, qsizetype trickle = 0);
    // Sends the rest of every held answer of `path` and closes those connections; later requests
    // of `path` are answered at once. Returns how many answers went on.
    int resume(const QString& path);
    // Answers of `path` that were stopped and wait for resume(), with their client still there.
    int heldCount(const QString& path) const;

    // Requests received so far for `path` (any method).
    int requestCount(const QString& path) const;
    const QList<Request>& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);

    struct Hold {
        qsizetype bodyBytes = 0;
        qsizetype trickle = 0;
    };
    // An answer stopped by holdRoute(): the bytes still to trickle out, and the rest.
    struct Held {
        QString path;
        QPointer<QTcpSocket> socket;
        QByteArray trickle;
        QByteArray rest;
    };

    void trickleOneByte();

    QTcpServer m_server;
    QHash<QString, Response> m_routes;
    QHash<QString, Hold> m_holds;
    QTimer m_trickleTimer;
    QList<Held> m_held;
    QList<Request> m_requests;
};
