// A drag source in a program of its own, for tests that drag with the real pointer from
// another program, as a user drags from a file manager or a browser. It shows a small window
// and prints "ready X Y" (its centre on the screen); a left press on it starts a drag of what
// it was given, and when the drag ends it prints "ended ACTION" (0: refused) and quits a little
// later, once the target has had time to take the data.
//
//   vintrel_drag_source --text TEXT
//   vintrel_drag_source --files PATH...   (a URL list and its plain-text form, as file managers give)
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstdio>

namespace {

class Source : public QLabel {
public:
    explicit Source(QStringList arguments) : QLabel(QStringLiteral("drag me")), m_arguments(std::move(arguments)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(mimeData());
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        std::printf("ended %d\n", int(action));
        std::fflush(stdout);
        // The drag ends here when the button is released; the target asks for the data only
        // when it handles the drop, which may come later.
        QTimer::singleShot(1500, qApp, &QCoreApplication::quit);
    }

private:
    QMimeData* mimeData() const
    {
        auto* data = new QMimeData;
        if (m_arguments.value(0) == QStringLiteral("--text")) {
            data->setText(m_arguments.value(1));
        } else {
            QList<QUrl> urls;
            QStringList lines;
            for (const QString& path : m_arguments.mid(1)) {
                urls.append(QUrl::fromLocalFile(path));
                lines.append(urls.last().toString());
            }
            data->setUrls(urls);
            data->setText(lines.join(QLatin1Char('\n')));
        }
        return data;
    }

    QStringList m_arguments;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Source source(app.arguments().mid(1));
    source.setAlignment(Qt::AlignCenter);
    source.setGeometry(40, 100, 160, 80);
    source.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &source, [&] {
        if (!source.windowHandle() || !source.windowHandle()->isExposed())
            return;
        poll.stop();
        const QPoint centre = source.mapToGlobal(source.rect().center());
        std::printf("ready %d %d\n", centre.x(), centre.y());
        std::fflush(stdout);
    });
    poll.start(50);
    return app.exec();
}
