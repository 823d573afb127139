// A tiny HTTP server on 127.0.0.1 for tests that drive the embedded browser: it serves the files
// of one folder by path (content type by extension, text as UTF-8), and any path can be given a
// response of its own (another content type, a status code, a redirect). It runs in the calling
// thread's event loop, so a test must spin that loop (QSignalSpy::wait, QTest::qWaitFor) while
// the browser fetches.
//
//     FixtureServer server(QStringLiteral(VINTREL_FIXTURES_DIR "/browser"));
//     ASSERT_TRUE(server.listen());
//     browser.navigate(server.url("links.htm").toString());
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace vintrel {

class FixtureServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // extra headers, e.g. Location
        bool neverAnswer = false;  // keep the connection open and send nothing: a page that hangs
    };

    explicit FixtureServer(QString rootFolder, QObject* parent = nullptr);
    ~FixtureServer() override;

    // Listens on 127.0.0.1 on a free port. False when no port could be had.
    bool listen();

    // The address of a path below the root, e.g. url("a/b.htm") -> http://127.0.0.1:port/a/b.htm.
    QUrl url(const QString& path) const;

    // Answers a path (without the query string) with this response instead of a file.
    void setResponse(const QString& path, Response response);

    // Every path requested so far, in order of arrival, query strings included.
    QStringList requestedPaths() const { return m_requested; }

    // The content type the server gives a file name, by its extension.
    static QByteArray contentTypeFor(const QString& fileName);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    Response respond(const QString& target);
    Response fileResponse(const QString& path) const;
    static void send(QTcpSocket* socket, const Response& response, bool withBody);

    QString m_root;
    QTcpServer* m_server;
    QHash<QString, Response> m_overrides;
    QStringList m_requested;
};

}  // namespace vintrel
