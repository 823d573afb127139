// A tiny HTTP server on 127.0.0.1 for tests that drive the embedded browser: it serves the files
// of one folder by path (content type by extension, text as UTF-8), and any path can be given a
// response of its own (another content type, a status code, a redirect, an answer that comes
// late, a connection closed without an answer, no answer at all), for good or for its next few requests only. It runs in
// the calling thread's event loop, so a test must spin that loop (QSignalSpy::wait,
// QTest::qWaitFor) while the browser fetches.
//
//     FixtureServer server(QStringLiteral(VINTREL_FIXTURES_DIR "/browser"));
//     ASSERT_TRUE(server.listen());
//     server.queueResponses("links.htm", {FixtureServer::status(500)});  // fails once, then serves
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
        enum class Kind {
            Answer,           // status, headers and body
            CloseConnection,  // the connection is closed without a byte of answer
            NeverAnswer,      // the connection stays open and silent until the server goes
        };
        Kind kind = Kind::Answer;
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // extra headers, e.g. Location
        int delayMs = 0;  // Answer: sent this long after the request came
    };

    explicit FixtureServer(QString rootFolder, QObject* parent = nullptr);
    ~FixtureServer() override;

    // Listens on 127.0.0.1 on a free port. False when no port could be had.
    bool listen();

    // The address of a path below the root, e.g. url("a/b.htm") -> http://127.0.0.1:port/a/b.htm.
    QUrl url(const QString& path) const;

    // Answers a path (without the query string) with this response instead of a file.
    void setResponse(const QString& path, Response response);
    // Answers the next requests of a path with these responses, one each, in turn; after them
    // the path is served as before.
    void queueResponses(const QString& path, QList<Response> responses);

    // A short text answer with this status code.
    static Response status(int code);
    static Response closeConnection();
    static Response neverAnswer();

    // Every path requested so far, in order of arrival, query strings included.
    QStringList requestedPaths() const { return m_requested; }

    // The content type the server gives a file name, by its extension.
    static QByteArray contentTypeFor(const QString& fileName);

signals:
    // A request has arrived (its target, query string included); its answer follows.
    void requested(const QString& target);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    Response respond(const QString& target);
    Response fileResponse(const QString& path) const;
    static void send(QTcpSocket* socket, const Response& response, bool withBody);

    QString m_root;
    QTcpServer* m_server;
    QHash<QString, Response> m_overrides;
    QHash<QString, QList<Response>> m_queued;
    QStringList m_requested;
};

}  // namespace vintrel
