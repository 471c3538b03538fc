#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

// A request head larger than this is not something the app sends; the connection is dropped.
constexpr qsizetype headLimit = 64 * 1024;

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
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

bool LocalHttpServer::listen() {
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

int LocalHttpServer::requestCount(const QString& path) const {
    int count = 0;
    for (const Request& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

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
    request.path = QString::fromUtf8(query < 0 ? target : target.left(query));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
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
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (request.method != "HEAD")
        reply += response.body;
    socket->write(reply);
    // Closes once everything written has gone out.
    socket->disconnectFromHost();
}
