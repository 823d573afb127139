/*
 * Keeps a run's state and settings and turns each change into a signal. Most setters return early
 * when the value is unchanged, so their signals mark real changes; status and progress reports
 * emit every time, repeats included. Settings edits all pass through editSettings, which edits a
 * copy and hands it to setSettings for that comparison.
 */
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
    // With no run on, nothing is emitted, so a second end of the same run is dropped.
    if (!m_running)
        return;
    // Turning the run off first means runEnded's handlers already see running() false.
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

void CollectionSession::editSettings(const std::function<void(CollectionSettings&)>& edit)
{
    // The edit works on a copy; setSettings compares it with the current settings, so an edit that
    // changes nothing emits no settingsChanged.
    CollectionSettings changed = m_settings;
    edit(changed);
    setSettings(changed);
}

void CollectionSession::setFirstPage(const QString& page)
{
    editSettings([&](CollectionSettings& s) { s.firstPage = page; });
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
    editSettings([&](CollectionSettings& s) { s.addresses.entries += addresses; });
}

void CollectionSession::selectAddress(int index)
{
    editSettings([&](CollectionSettings& s) {
        s.addresses.current = index;
        // value() gives an empty string for an index outside the list (such as -1), so the box is
        // emptied instead of being read out of range.
        s.addresses.text = s.addresses.entries.value(index);
    });
}

void CollectionSession::clearAddresses()
{
    editSettings([](CollectionSettings& s) { s.addresses = AddressList{}; });
}

void CollectionSession::setProgress(const QString& text)
{
    emit progressReported(text);
}

void CollectionSession::showResult(const QString& text, const QString& source)
{
    m_pendingResult = text;
    m_resultSource = source;
    emit resultShown(text);
}

void CollectionSession::setStatus(const QString& text)
{
    m_status = text;
    emit statusReported(text);
}

}  // namespace vintrel
