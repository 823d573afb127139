#include "session/collectionsession.h"

namespace vintrel {

void CollectionSession::setRunning(bool on)
{
    if (on == m_running)
        return;
    m_running = on;
    emit runningChanged(on);
}

void CollectionSession::endRun(const RunEnd& end)
{
    if (!m_running)
        return;
    setRunning(false);
    emit runEnded(end);
}

void CollectionSession::endRunOrTell(const RunEnd& end)
{
    if (m_running)
        endRun(end);
    else
        emit outcomeTold(end);
}

void CollectionSession::setSettings(const CollectionSettings& settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    emit settingsChanged(m_settings);
}

void CollectionSession::setFirstPage(const QString& page)
{
    CollectionSettings moved = m_settings;
    moved.firstPage = page;
    setSettings(moved);
}

void CollectionSession::setClosing(bool closing)
{
    if (closing == m_closing)
        return;
    m_closing = closing;
    emit closingChanged(closing);
}

void CollectionSession::appendAddresses(const QStringList& addresses)
{
    CollectionSettings changed = m_settings;
    changed.addresses.entries += addresses;
    setSettings(changed);
}

void CollectionSession::selectAddress(int index)
{
    CollectionSettings changed = m_settings;
    changed.addresses.current = index;
    changed.addresses.text = changed.addresses.entries.value(index);
    setSettings(changed);
}

void CollectionSession::clearAddresses()
{
    CollectionSettings changed = m_settings;
    changed.addresses = AddressList{};
    setSettings(changed);
}

void CollectionSession::setProgress(const QString& text)
{
    emit progressReported(text);
}

void CollectionSession::showResult(const QString& text)
{
    m_pendingResult = text;
    emit resultShown(text);
}

void CollectionSession::setStatus(const QString& text)
{
    m_status = text;
    emit statusReported(text);
}

}  // namespace vintrel
