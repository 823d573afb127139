#include "pagescripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Resources of a static library must be registered by name, outside any namespace.
static void registerBrowserScripts()
{
    Q_INIT_RESOURCE(browserscripts);
}

namespace vintrel {

PageScripts::PageScripts()
{
    registerBrowserScripts();
    m_pageText = load(QStringLiteral("pagetext.js"));
    m_clickNext = load(QStringLiteral("clicknext.js"));
    m_linkHrefs = load(QStringLiteral("linkhrefs.js"));
    m_filterPageContent = load(QStringLiteral("filterpagecontent.js"));
    m_changeStamp = load(QStringLiteral("changestamp.js"));
    m_documentActivity = load(QStringLiteral("documentactivity.js"));
    m_pendingWork = load(QStringLiteral("pendingwork.js"));
    m_scrollToEnd = load(QStringLiteral("scrolltoend.js"));
}

QString PageScripts::pageText() const
{
    return call(m_pageText, {});
}

QString PageScripts::clickNext(const QString& keyword) const
{
    return call(m_clickNext, QJsonArray{keyword});
}

QString PageScripts::linkHrefs() const
{
    return call(m_linkHrefs, {});
}

QString PageScripts::changeStamp() const
{
    return call(m_changeStamp, {});
}

QString PageScripts::documentActivity() const
{
    return call(m_documentActivity, {});
}

QString PageScripts::scrollToEnd() const
{
    return call(m_scrollToEnd, {});
}

QString PageScripts::filterPageContent(const ContentFilterOptions& options, const QString& siteKey) const
{
    const QJsonObject switches{
        {QStringLiteral("floatingAds"), options.floatingAds},
        {QStringLiteral("flash"), options.flash},
        {QStringLiteral("images"), options.images},
        {QStringLiteral("hiddenJunk"), options.hiddenJunk},
        {QStringLiteral("offSiteLinks"), options.offSiteLinks},
    };
    return call(m_filterPageContent, QJsonArray{switches, siteKey});
}

QString PageScripts::load(const QString& name)
{
    QFile file(QStringLiteral(":/vintrel/browser/scripts/") + name);
    // The scripts are compiled in; failing to open one is a build fault, not a run-time case.
    const bool opened = file.open(QIODevice::ReadOnly);
    Q_ASSERT_X(opened, "PageScripts::load", qPrintable(name));
    Q_UNUSED(opened);
    return QString::fromUtf8(file.readAll());
}

QString PageScripts::call(const QString& function, const QJsonArray& arguments)
{
    // Each file holds one function expression, possibly after comment lines; the line break
    // before the closing parenthesis keeps a trailing comment from swallowing it.
    const QString encoded = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    return u'(' + function + QStringLiteral("\n).apply(null, ") + encoded + QStringLiteral(");");
}

}  // namespace vintrel
