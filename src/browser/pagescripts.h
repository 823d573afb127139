// The page scripts the browser runs (files under scripts/, compiled in as Qt resources), turned
// into complete calls. Arguments travel as JSON, so no text from the user or a page ever
// becomes script source.
#pragma once

#include "browserhost.h"

#include <QString>

class QJsonArray;

namespace vintrel {

class PageScripts {
public:
    PageScripts();

    QString pageText() const;
    QString clickNext(const QString& keyword) const;
    QString linkHrefs() const;
    QString changeStamp() const;
    QString documentActivity() const;
    // Not a call: the source put into every document as it is created (pendingwork.js).
    QString pendingWork() const { return m_pendingWork; }
    QString scrollToEnd() const;
    QString filterPageContent(const ContentFilterOptions& options, const QString& siteKey) const;

private:
    static QString load(const QString& name);
    static QString call(const QString& function, const QJsonArray& arguments);

    QString m_pageText;
    QString m_clickNext;
    QString m_linkHrefs;
    QString m_filterPageContent;
    QString m_changeStamp;
    QString m_documentActivity;
    QString m_pendingWork;
    QString m_scrollToEnd;
};

}  // namespace vintrel
