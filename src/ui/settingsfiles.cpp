#include "ui/settingsfiles.h"

namespace vintrel {

QString recoveredRunMessage(const QDateTime& savedAt)
{
    return QStringLiteral("已恢复意外中断的自动采集状态（保存于%1），当前网页已采集过，请翻页后继续")
        .arg(savedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void addOpenBrowserWindows(MainControls& controls)
{
    // A Linux desktop keeps no shared collection of the browser windows it has open (each
    // browser keeps its own, if any), so there are no addresses to add.
    Q_UNUSED(controls);
}

}  // namespace vintrel
