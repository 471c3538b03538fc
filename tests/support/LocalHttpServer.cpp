/*
 * Serves fixed answers to a client in the same process, driven by the Qt event loop. A new
 * connection is read by serve() until its head is complete; the parsed request is recorded and
 * passed to answer(), which looks up the route. Without a hold the whole reply goes out and the
 * connection closes. With one, the unsent bytes move to m_held, where a shared timer trickles some
 * of them and resume() sends what remains.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>

namespace {

// A request head larger than this is not something the app sends; the connection is dropped.
constexpr qsizetype headLimit = 64 * 1024;
// Between two trickled bytes; a tick of a client's event loop is far shorter.
constexpr int trickleTickMs = 25;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    // Other codes still get a phrase, so the status line stays well formed.
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent) {
    m_trickleTimer.setInterval(trickleTickMs);
    connect(&m_trickleTimer, &QTimer::timeout, this, &LocalHttpServer::trickleOneByte);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Frees the socket once its client has gone; the QPointer in a held answer then turns
            // null.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool LocalHttpServer::listen() {
    // Port 0 lets the system pick a free one, so url() gives a usable address after this has
    // succeeded.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LocalHttpServer::setRoute(const QString& path, Response response) {
    m_routes.insert(path, std::move(response));
}

void LocalHttpServer::setRedirect(const QString& path, const QUrl& location, int status) {
    setRoute(path, {status, {{"Location", location.toEncoded()}}, {}});
}

void LocalHttpServer::removeRoute(const QString& path) {
    m_routes.remove(path);
}

void LocalHttpServer::holdRoute(const QString& path, qsizetype bodyBytes, qsizetype trickle) {
    // The trickle is a share of the first part and cannot exceed it: 10 body bytes with a trickle
    // of 50 give a trickle of 10. bodyBytes must not be negative, as the clamp needs ordered
    // bounds.
    m_holds.insert(path, {bodyBytes, std::clamp<qsizetype>(trickle, 0, bodyBytes)});
}

void LocalHttpServer::trickleOneByte() {
    bool more = false;
    for (Held& held : m_held) {
        if (held.trickle.isEmpty() || !held.socket)
            continue;
        held.socket->write(held.trickle.left(1));
        held.trickle.remove(0, 1);
        // Judged after the byte is taken, so the timer stops on the tick that sends the last one.
        more = more || !held.trickle.isEmpty();
    }
    if (!more)
        m_trickleTimer.stop();
}

int LocalHttpServer::resume(const QString& path) {
    // The hold goes first, so a request that arrives later is answered in full.
    m_holds.remove(path);
    int resumed = 0;
    for (auto held = m_held.begin(); held != m_held.end();) {
        if (held->path != path) {
            ++held;
            continue;
        }
        if (QTcpSocket* socket = held->socket) {
            // The untrickled bytes precede the rest, so the body is complete and in order even
            // when the trickle was cut short.
            socket->write(held->trickle + held->rest);
            socket->disconnectFromHost();
            ++resumed;
        }
        // Entries whose client has gone are dropped as well, but not counted.
        held = m_held.erase(held);
    }
    return resumed;
}

int LocalHttpServer::heldCount(const QString& path) const {
    int count = 0;
    for (const Held& held : m_held)
        count += held.path == path && held.socket &&
                         held.socket->state() == QAbstractSocket::ConnectedState
                     ? 1
                     : 0;
    return count;
}

int LocalHttpServer::requestCount(const QString& path) const {
    int count = 0;
    for (const Request& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

// May run several times for one request: peek() consumes nothing, so a head that arrives in pieces
// is looked at again from its start.
void LocalHttpServer::serve(QTcpSocket* socket) {
    // The head is complete once the empty line has arrived; until then it stays in the socket.
    const QByteArray pending = socket->peek(headLimit);
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) {
        if (pending.size() >= headLimit)
            socket->abort();
        return;
    }
    const QByteArray head = socket->read(end + 4);
    // One head per connection: bytes that follow it must not be parsed as another request.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3) {
        socket->abort();
        return;
    }
    Request request;
    request.method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype query = target.indexOf('?');
    // Routes match without the query: "/a?x=1" is recorded and answered as "/a".
    request.path = QString::fromUtf8(query < 0 ? target : target.left(query));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped. A repeated header keeps its last
        // value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    answer(socket, request);
}

void LocalHttpServer::answer(QTcpSocket* socket, const Request& request) {
    const Response response =
        m_routes.value(request.path, Response{404, {}, QByteArrayLiteral("Not Found")});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                       reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    // The length is that of the full body, also for HEAD and for a held answer, so a stopped
    // client knows that bytes are outstanding.
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    const QByteArray body = request.method == "HEAD" ? QByteArray() : response.body;
    const auto hold = m_holds.constFind(request.path);
    if (hold != m_holds.cend()) {
        const QByteArray part = body.left(hold->bodyBytes);
        // With a body of 10 bytes, bodyBytes 6 and trickle 2, 4 bytes go at once, 2 trickle and 4
        // wait for resume(). With a body of 3, bodyBytes 8 and trickle 5, the difference is
        // negative, so nothing goes at once and all 3 trickle.
        const qsizetype atOnce = std::max<qsizetype>(0, part.size() - hold->trickle);
        socket->write(reply + part.left(atOnce));
        m_held.append({request.path, socket, part.mid(atOnce), body.mid(part.size())});
        if (part.size() > atOnce)
            m_trickleTimer.start();
        return;
    }
    socket->write(reply + body);
    // Closes once everything written has gone out.
    socket->disconnectFromHost();
}
