/*
 * Serves HTTP/1.1 requests on the loopback address, one request per connection. accept hooks each
 * new socket to readFrom. readFrom gathers the request head, records its target and picks an
 * answer through respond. respond tries, in this order, the path's queued answers, then its fixed
 * override, then a file under m_root. send writes the status line, headers and body, and the
 * socket is then disconnected, aborted or left open, depending on the answer's kind. The queues,
 * overrides and list of requested targets belong to the server and live as long as it does.
 */
#include "fixtureserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vintrel {

namespace {

// The request head ends with a blank line; nothing bigger than this is expected from a browser.
constexpr qsizetype maxHeadSize = 64 * 1024;

// Codes missing from the switch still get a syntactically valid status line, with the word
// "Status" as their phrase.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Used for every answer the server makes up itself: errors, refusals and status().
FixtureServer::Response plainResponse(int status, const QByteArray& text)
{
    FixtureServer::Response response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = text;
    return response;
}

}  // namespace

FixtureServer::FixtureServer(QString rootFolder, QObject* parent)
    : QObject(parent), m_root(QDir(rootFolder).absolutePath()), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FixtureServer::accept);
}

FixtureServer::~FixtureServer() = default;

bool FixtureServer::listen()
{
    // Port 0 lets the system pick a free port. A second call on a listening server returns true
    // and keeps that port.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl FixtureServer::url(const QString& path) const
{
    // Leading slashes are stripped so that "/a.htm" and "a.htm" give the same URL. Before listen()
    // succeeds, serverPort() is 0.
    QString relative = path;
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server->serverPort()).arg(relative));
}

namespace {

QString rooted(const QString& path)
{
    // Keys of m_overrides and m_queued are stored with a leading slash because respond looks them
    // up by the request path, which starts with one.
    return path.startsWith(u'/') ? path : u'/' + path;
}

}  // namespace

void FixtureServer::setResponse(const QString& path, Response response)
{
    m_overrides.insert(rooted(path), std::move(response));
}

void FixtureServer::queueResponses(const QString& path, QList<Response> responses)
{
    // Appends to whatever is still queued for the path instead of replacing it.
    m_queued[rooted(path)].append(std::move(responses));
}

FixtureServer::Response FixtureServer::status(int code)
{
    // For example, status(500) answers 500 with the text body "status 500".
    return plainResponse(code, "status " + QByteArray::number(code));
}

FixtureServer::Response FixtureServer::closeConnection()
{
    Response response;
    response.kind = Response::Kind::CloseConnection;
    return response;
}

FixtureServer::Response FixtureServer::neverAnswer()
{
    Response response;
    response.kind = Response::Kind::NeverAnswer;
    return response;
}

QByteArray FixtureServer::contentTypeFor(const QString& fileName)
{
    static const QHash<QString, QByteArray> types{
        {QStringLiteral("htm"), "text/html; charset=utf-8"},
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("xhtml"), "application/xhtml+xml; charset=utf-8"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("csv"), "text/csv; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
    };
    // The suffix is matched in lower case, so "A.HTM" gets text/html. A name with no known suffix,
    // or none at all, gets application/octet-stream; "x.tar.gz" is matched by "gz" alone.
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}

void FixtureServer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // Deletion is connected with the socket itself as receiver, so it survives the
        // socket->disconnect(this) in readFrom.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FixtureServer::readFrom(QTcpSocket* socket)
{
    // The head so far waits in a property of the socket, so each connection keeps its own.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // A head can arrive in several reads. Until the blank line turns up, it is kept on the socket
    // and each call appends the new bytes to it.
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > maxHeadSize) {
            send(socket, plainResponse(400, "request head too large"), true);
            socket->disconnectFromHost();
            return;
        }
        socket->setProperty("head", head);
        return;
    }
    socket->setProperty("head", QByteArray());
    // This drops only the readyRead connection made in accept, whose context is this, so later
    // bytes on the socket are never read.
    socket->disconnect(this);  // one request per connection; a request body is ignored

    // For a request line such as "GET /a.htm?x=1 HTTP/1.1", the method is "GET" and the target is
    // "/a.htm?x=1". A missing part becomes an empty value.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray method = requestLine.value(0);
    const QString target = QString::fromLatin1(requestLine.value(1));
    m_requested.append(target);
    emit requested(target);

    Response response = (method == "GET" || method == "HEAD" || method == "POST")
                            ? respond(target)
                            : plainResponse(405, "method not allowed");
    switch (response.kind) {
    case Response::Kind::Answer: {
        const bool withBody = method != "HEAD";
        // The timer is owned by the socket and the QPointer is checked as well, so a socket
        // deleted in the meantime gets no answer.
        if (response.delayMs > 0) {
            const QPointer<QTcpSocket> later(socket);
            QTimer::singleShot(response.delayMs, socket, [later, response, withBody] {
                if (!later)
                    return;
                send(later, response, withBody);
                later->disconnectFromHost();
            });
            break;
        }
        send(socket, response, withBody);
        socket->disconnectFromHost();
        break;
    }
    case Response::Kind::CloseConnection:
        // abort() drops the connection at once, without sending anything.
        socket->abort();
        break;
    case Response::Kind::NeverAnswer:
        break;  // the socket is the server's child: it goes, and the connection with it, when the server does
    }
}

FixtureServer::Response FixtureServer::respond(const QString& target)
{
    // The query string is cut off and percent escapes are decoded, so "/a%20b.htm?x=1" is looked
    // up as "/a b.htm". A queue that has run empty falls through to the override or the file.
    const QString path = QUrl::fromPercentEncoding(target.section(u'?', 0, 0).toUtf8());
    if (auto queued = m_queued.find(path); queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    if (auto found = m_overrides.constFind(path); found != m_overrides.cend())
        return *found;
    return fileResponse(path);
}

FixtureServer::Response FixtureServer::fileResponse(const QString& path) const
{
    // Only files inside the root are served: a path that climbs out of it is refused.
    const QString cleaned = QDir::cleanPath(m_root + path);
    // For root "/r", a target of "/../x" cleans to "/x" and is refused. "/" cleans to "/r" itself,
    // which lacks the trailing slash, so it is refused too.
    if (!cleaned.startsWith(m_root + u'/'))
        return plainResponse(403, "outside the served folder");
    QFile file(cleaned);
    if (QFileInfo(cleaned).isDir() || !file.open(QIODevice::ReadOnly))
        return plainResponse(404, "not found: " + path.toUtf8());
    Response response;
    response.contentType = contentTypeFor(cleaned);
    response.body = file.readAll();
    return response;
}

void FixtureServer::send(QTcpSocket* socket, const Response& response, bool withBody)
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                       + reasonPhrase(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    // The length of the body is sent even for HEAD, where the body itself is left out.
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Cache-Control: no-store\r\n";
    reply += "Connection: close\r\n";
    // Extra headers follow the fixed ones; one with the same name as a fixed header is sent in
    // addition to it.
    for (const auto& [name, value] : response.headers)
        reply += name + ": " + value + "\r\n";
    reply += "\r\n";
    if (withBody)
        reply += response.body;
    socket->write(reply);
}

}  // namespace vintrel
