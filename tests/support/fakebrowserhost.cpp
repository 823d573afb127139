/*
 * Implements the scripted browser fake. Each request is recorded and answered at once from the
 * script fields. Page-text requests are the exception: while holdPageText is set they are queued
 * until answerPageText. The loading helpers raise the host's signals in the order a real load
 * would.
 */
#include "fakebrowserhost.h"

#include <QWidget>

namespace vintrel {

FakeBrowserHost::FakeBrowserHost(QObject* parent) : BrowserHost(parent) {}

FakeBrowserHost::~FakeBrowserHost() = default;

// The widget is created on the first call and owned by the fake.
QWidget* FakeBrowserHost::widget()
{
    if (!m_widget)
        m_widget = std::make_unique<QWidget>();
    return m_widget.get();
}

void FakeBrowserHost::navigate(const QString& address)
{
    // Recorded before onNavigate runs, so the hook already sees the new entry and location.
    navigations.append(address);
    m_location = address;
    if (onNavigate)
        onNavigate(address);
}

void FakeBrowserHost::refresh()
{
    ++refreshes;
}

QString FakeBrowserHost::locationUrl() const
{
    return m_location;
}

void FakeBrowserHost::requestPageText(std::function<void(std::optional<QString>)> done)
{
    ++pageTextRequests;
    if (holdPageText)
        m_heldPageText.append(std::move(done));
    else
        done(pageText);
}

void FakeBrowserHost::answerPageText()
{
    // The queue is emptied before answering, so a callback that asks again is queued anew rather
    // than answered in this loop.
    const auto held = std::exchange(m_heldPageText, {});
    for (const auto& done : held)
        done(pageText);
}

void FakeBrowserHost::clickNextByKeyword(const QString& keyword, std::function<void(KeywordClick)> done)
{
    keywordClicks.append(keyword);
    // Copied before done runs, so a callback that changes keywordAnswer cannot change whether
    // onKeywordClick fires.
    const KeywordClick answer = keywordAnswer;
    done(answer);
    if (answer == KeywordClick::Clicked && onKeywordClick)
        onKeywordClick(keyword);
}

void FakeBrowserHost::collectLinkHrefs(std::function<void(std::optional<QStringList>)> done)
{
    ++linkRequests;
    done(links);
}

void FakeBrowserHost::requestChangeStamp(std::function<void(std::optional<QString>)> done)
{
    ++changeStampRequests;
    done(changeStamp);
}

void FakeBrowserHost::filterPageContent(const ContentFilterOptions& options, const QString& siteKey)
{
    filterPasses.append({options, siteKey});
}

void FakeBrowserHost::startLoading(const QUrl& url)
{
    m_loading = true;
    emit loadStarted(url);
}

void FakeBrowserHost::finishLoading(const QUrl& url)
{
    // A finish without a start raises loadStarted first.
    if (!m_loading)
        startLoading(url);
    LoadEnd loaded;
    loaded.url = url;
    endLoading(loaded);
}

void FakeBrowserHost::endLoading(const LoadEnd& end)
{
    m_loading = false;
    m_lastEnd = end;
    emit loadEnded(end);
    // A renderer that went away ends the load without documentComplete.
    if (end.kind != LoadEnd::Kind::RendererGone)
        emit documentComplete(end.url);
}

}  // namespace vintrel
