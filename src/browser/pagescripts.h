// The page scripts the browser runs (files under scripts/, compiled in as Qt resources), turned
// into complete calls. Arguments travel as JSON, so no text from the user or a page ever
// becomes script source.
#pragma once

#include <QString>

class QJsonArray;

namespace vintrel {

class PageScripts {
public:
    PageScripts();

    QString pageText() const;
    QString clickNext(const QString& keyword) const;
    QString linkHrefs() const;

private:
    static QString load(const QString& name);
    static QString call(const QString& function, const QJsonArray& arguments);

    QString m_pageText;
    QString m_clickNext;
    QString m_linkHrefs;
};

}  // namespace vintrel
