#include "app/programicon.h"

#include <QDir>
#include <QString>

namespace vintrel {

// The build compiles in one PNG per size, laid out as in the icon theme; the list of sizes
// lives in the build only.
QIcon programIcon()
{
    QIcon icon;
    const QDir theme(QStringLiteral(":/icons/hicolor"));
    for (const QString& size : theme.entryList(QDir::Dirs))
        icon.addFile(theme.filePath(size + QStringLiteral("/apps/vintrel.png")));
    return icon;
}

}  // namespace vintrel
