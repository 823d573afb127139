/*
 * Keeps the shown page's state: each started load advances visit and version and resets versions
 * and records, then emits left; a change in place only advances the version.
 */
#include "document/showndocument.h"

#include "browser/browserhost.h"

namespace vintrel {

ShownDocument::ShownDocument(BrowserHost& browser, QObject* parent) : QObject(parent)
{
    connect(&browser, &BrowserHost::loadStarted, this, &ShownDocument::loadStarted);
}

void ShownDocument::loadStarted()
{
    ++m_visit;
    // A new version makes rowsAwaited false again, so the new page gets its own wait for rows.
    ++m_version;
    m_versions = 1;
    m_records.clear();
    // Emitted after the reset, so listeners already see the new page.
    emit left();
}

void ShownDocument::changedInPlace()
{
    ++m_version;
    ++m_versions;
}

void ShownDocument::read(const QString& address, const QString& stampAtRead)
{
    m_address = address;
    m_stampAtRead = stampAtRead;
}

}  // namespace vintrel
