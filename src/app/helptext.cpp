#include "app/helptext.h"

#include <QFile>

// Resources of a static library must be registered by name, outside any namespace.
static void registerAppText()
{
    Q_INIT_RESOURCE(apptext);
}

namespace vintrel {

QString helpText()
{
    registerAppText();
    QFile file(QStringLiteral(":/vintrel/app/text/help.txt"));
    // The text is compiled in; failing to open it is a build fault, not a run-time case.
    const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "helpText", "help.txt");
    Q_UNUSED(opened);
    // Kept with LF line ends and a final one, as text files are; shown with CR LF and none after
    // the last line.
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

}  // namespace vintrel
