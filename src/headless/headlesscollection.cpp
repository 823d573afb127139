#include "headless/headlesscollection.h"

#include "browser/webenginebrowser.h"
#include "capture/loadrecovery.h"
#include "capture/outputfile.h"
#include "collecting/collectionrun.h"
#include "collecting/runcommands.h"
#include "paging/linkharvester.h"
#include "paging/pageturner.h"
#include "paging/robotsgate.h"
#include "session/queuedcall.h"
#include "session/requestpace.h"
#include "capture/recordpassrun.h"
#include "engine/fieldsuggestion.h"

#include <QPointer>

#include <QWidget>

#include <csignal>


namespace vintrel {

namespace {

int exitCodeFor(RunEnd::Kind kind)
{
    switch (kind) {
    case RunEnd::Kind::LastPage:
        return kExitLastPage;
    case RunEnd::Kind::PageFailed:
    case RunEnd::Kind::PassFailed:
        return kExitPageFailed;
    case RunEnd::Kind::SettingsNotUsable:
    case RunEnd::Kind::PatternMissing:
        return kExitUsage;
    case RunEnd::Kind::OutputFailed:
        return kExitCannotWrite;
    case RunEnd::Kind::Interrupted:
        break;
    }
    return kExitPageFailed;
}

// Records in a result: its non-empty lines; an article is one.
qint64 recordCount(const QString& text, bool article)
{
    if (article)
        return text.isEmpty() ? 0 : 1;
    qint64 count = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            ++count;
    }
    return count;
}

}  // namespace

HeadlessCollection::HeadlessCollection(QWebEngineProfile* profile, HeadlessSetup setup, RunStateFolder& state,
                                       QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_state(state)
{
    m_browser = std::make_unique<WebEngineBrowser>(profile, nullptr, nullptr, m_setup.limits);
    // Shown, on a screen nobody sees: pages run their timers and draw as in the window.
    m_browser->widget()->resize(1280, 1024);
    m_browser->widget()->show();

    CollectionSettings settings = m_setup.settings;
    settings.monitorMode = false;  // the clipboard monitor is the window's
    settings.linkMode = m_setup.harvestPattern.has_value();
    m_session.setSettings(settings);
    if (m_setup.harvestPattern)
        m_session.setLinkPattern(*m_setup.harvestPattern);

    const std::optional<QString> pattern = m_setup.harvestPattern;
    m_commands = std::make_unique<RunCommands>(makeRunCommands(
        m_session, *m_browser, m_setup.limits, [pattern] { return pattern.value_or(QString()); }, this,
        [this](const QString& text) { pageAppended(text); }));
    // Nobody opens the next page by hand: a run without a road (an address list of one) ends.
    m_commands->pageTurner->setNoRoadIsLastPage(true);
    m_commands->harvester->setMatchesReceiver([this](const QStringList& links) { linksFound(links); });

    connect(m_commands->harvester, &LinkHarvester::harvested, this, &HeadlessCollection::harvested);
    // Each append of the run is noted in its state before it is made (see RunStateFolder).
    m_commands->output->setBeforeAppend([this](const PendingAppend& append) -> Result<void, QString> {
        if (!m_session.running())
            return {};
        return m_state.noteAppend(append.path, append.offset, append.bytes, m_session, m_browser->locationUrl());
    });
    // The window stands still on an article it refused as a repeat; a run nobody watches ends.
    connect(m_commands->output, &OutputFile::duplicateRefused, this, [this] {
        m_session.endRun({RunEnd::Kind::LastPage, QStringLiteral("这一篇与上一篇相同，没有追加，采集到此为止"), RunEnd::Weight::Remark});
    });
    // The one status line a run without a window reports: a choice of encoding it could not
    // follow, since the file has content in the other one. Not an error, but a choice not
    // followed, so --quiet keeps it.
    connect(m_commands->output, &OutputFile::encodingKept, this, &HeadlessCollection::reportError);
    // So is a grown page whose rounds do not join: records may be missing between them.
    connect(m_commands->run, &CollectionRun::warned, this, &HeadlessCollection::reportError);
    // A wait a server asked for is told also under --quiet: the run may stand still for minutes.
    connect(m_commands->recovery, &LoadRecovery::waiting, this, &HeadlessCollection::reportError);
    if (m_setup.robots) {
        m_robots = new RobotsGate(*m_browser, m_commands->pageTurner->pace(), this);
        connect(m_robots, &RobotsGate::refused, this, &HeadlessCollection::robotsRefused);
        connect(m_robots, &RobotsGate::crawlDelayAsked, this, [this](const QString& site, int ms) {
            m_commands->pageTurner->pace().setLeast(ms);
            report(QStringLiteral("%1 的 robots.txt 要求每页间隔%2秒").arg(site, QString::number(ms / 1000.0)));
        });
    }
    connect(&m_session, &CollectionSession::runEnded, this, &HeadlessCollection::runEnded);
    connect(&m_session, &CollectionSession::outcomeTold, this,
            [this](const RunEnd& end) { reportError(end.message.trimmed()); });
}

HeadlessCollection::~HeadlessCollection()
{
    m_session.setClosing(true);
    // The commands go before the browser they watch.
    const QList<QObject*> commands = children();
    qDeleteAll(commands);
}

void HeadlessCollection::start()
{
    m_clock.start();
    QString first = m_setup.startPage;
    if (m_setup.resume) {
        const ResumePoint& at = *m_setup.resume;
        m_session.editSettings([&at](CollectionSettings& s) {
            s.addresses.entries = at.addresses;
            s.addresses.current = at.position.selectedAddress.value_or(-1);
            s.addresses.text = at.position.addressText;
            if (!at.firstPage.isEmpty())
                s.firstPage = at.firstPage;
        });
        m_session.setLastAppended(at.position.lastAppended);
        if (!m_setup.harvestPattern && !at.position.linkPattern.isEmpty())
            m_session.setLinkPattern(at.position.linkPattern);
        for (const QString& link : at.printedLinks)
            m_printed.insert(link);
        if (!at.pageAddress.isEmpty())
            first = at.pageAddress;
        // A suggested field list goes on as it was, even if the page has changed since.
        if (m_setup.suggestFields && !at.fields.isEmpty())
            m_session.editSettings([&at](CollectionSettings& s) { s.fields = at.fields; });
        report(QStringLiteral("从中断处继续：%1").arg(first));
    }
    if (m_setup.suggestFields && m_session.settings().fields.isEmpty() && !m_setup.harvestPattern) {
        suggestFieldsThenLoad(first);
        return;
    }
    begin(first);
}

// The run proper, its field list known.
void HeadlessCollection::begin(const QString& first)
{
    // A damaged index of the output's records, or a database that cannot take them, is told
    // before anything is loaded or appended.
    if (const Result<void, QString> seen = m_commands->output->checkOutput(); !seen && !m_setup.harvestPattern) {
        runEnded({RunEnd::Kind::OutputFailed, seen.error(), RunEnd::Weight::Notice});
        return;
    }
    m_session.setRunning(true);
    if (m_setup.harvestPattern) {
        // Harvesting starts on the first page that loads; then it walks the pages itself.
        auto* firstLoad = new QObject(this);
        connect(m_browser.get(), &BrowserHost::loadEnded, firstLoad, [this, firstLoad](const LoadEnd& end) {
            if (!end.loaded())
                return;
            firstLoad->deleteLater();
            callFromEventLoop(this, [this] {
                if (m_session.running())
                    m_commands->harvester->run();
            });
        });
    }
    loadFirstPage(first);
}

// The first page is loaded once to suggest the field list from its text, before the run is on
// (nothing is captured); the list is told on standard error as a field-list file's lines, and the
// run then starts on that page as on any other.
void HeadlessCollection::suggestFieldsThenLoad(const QString& address)
{
    m_suggesting = true;
    auto* firstLoad = new QObject(this);
    connect(m_browser.get(), &BrowserHost::loadEnded, firstLoad, [this, firstLoad, address](const LoadEnd& end) {
        firstLoad->deleteLater();
        m_suggesting = false;
        if (!end.loaded()) {
            runEnded({RunEnd::Kind::PageFailed,
                      QStringLiteral("网页“%1”无法载入，无法推荐字段列表：%2").arg(end.url.toString(), m_commands->recovery->reason(end)),
                      RunEnd::Weight::Notice});
            return;
        }
        const QPointer<HeadlessCollection> self(this);
        m_browser->requestPageText([self, address](std::optional<QString> text) {
            if (!self || self->m_finished)
                return;
            const std::vector<FieldSuggestion> suggested = suggestFieldLists(engineText(text.value_or(QString())), 1);
            if (suggested.empty()) {
                self->runEnded({RunEnd::Kind::SettingsNotUsable,
                                QStringLiteral("第一页“%1”上没有重复出现的字段，无法推荐字段列表：用 --fields FILE 或 --field ENTRY 给出").arg(address),
                                RunEnd::Weight::Notice});
                return;
            }
            QStringList fields;
            for (const std::string& entry : suggested.front().entries)
                fields.append(QString::fromStdString(entry));
            self->m_session.editSettings([&fields](CollectionSettings& s) { s.fields = fields; });
            // Told also under --quiet: it is the list the file's records are cut by.
            self->reportError(fields.join(u'\n'));
            const CollectionSettings& settings = self->m_session.settings();
            if (countsKnownRecords(settings) && !settings.articleFormat) {
                if (const Result<RecordKey, QString> key = recordKeyOf(settings); !key) {
                    self->runEnded({RunEnd::Kind::SettingsNotUsable, key.error(), RunEnd::Weight::Notice});
                    return;
                }
            }
            callFromEventLoop(self.data(), [self, address] {
                if (self && !self->m_finished)
                    self->begin(address);
            });
        });
    });
    m_browser->navigate(address);
}

void HeadlessCollection::loadFirstPage(const QString& address)
{
    if (!m_robots) {
        m_browser->navigate(address);
        return;
    }
    // The robots.txt of every site the run is known to visit comes first; the page keeps the
    // pace from its answer.
    m_robots->prepare(QStringList{address} + m_session.settings().addresses.entries, [this, address] {
        RequestPace& pace = m_commands->pageTurner->pace();
        pace.ended();
        pace.after([this, address] { m_browser->navigate(address); });
    });
}

// A page that robots.txt disallows was not loaded: an address of a list is passed over, the
// next page of any other road ends the run, as a last page does (nothing was lost). A page
// refused because the site's robots.txt could not be had is a failure: the run ends as at a
// failed page, resumably, and a list's run that passed over such an address ends with exit 1.
void HeadlessCollection::robotsRefused(const QUrl& address, const QString& why, bool unavailable)
{
    if (m_suggesting) {
        // The page the list was to be suggested from may not be loaded: there is no run.
        m_suggesting = false;
        runEnded({unavailable ? RunEnd::Kind::PageFailed : RunEnd::Kind::LastPage,
                  QStringLiteral("robots.txt 不允许采集（%1），无法推荐字段列表：%2").arg(why, address.toDisplayString()),
                  RunEnd::Weight::Notice});
        return;
    }
    if (!m_session.running())
        return;
    const QString page = address.toDisplayString();
    if (!m_setup.harvestPattern && pageTurnModeOf(m_session.settings()) == PageTurnMode::AddressList) {
        reportError(QStringLiteral("robots.txt 不允许采集（%1），跳过：%2").arg(why, page));
        if (unavailable)
            m_skippedUnavailable = true;
        m_commands->pageTurner->run();
        return;
    }
    if (unavailable) {
        m_session.endRun({RunEnd::Kind::PageFailed, QStringLiteral("%1，没有打开：%2").arg(why, page), RunEnd::Weight::Notice});
        return;
    }
    m_session.endRun({RunEnd::Kind::LastPage, QStringLiteral("robots.txt 不允许采集（%1），到此为止：%2").arg(why, page),
                      RunEnd::Weight::Remark});
}

void HeadlessCollection::interrupt(int signalNumber)
{
    if (m_finished || m_interruptedBy)
        return;
    m_interruptedBy = signalNumber;
    const QString name = signalNumber == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    // Every wait of the run ends; nothing appends once the run is off.
    m_session.setClosing(true);
    if (m_session.running())
        m_session.endRun({RunEnd::Kind::Interrupted, QStringLiteral("采集被%1中断，可用 --resume 继续").arg(name), RunEnd::Weight::Remark});
    else
        runEnded({RunEnd::Kind::Interrupted, QStringLiteral("采集被%1中断").arg(name), RunEnd::Weight::Remark});
}

void HeadlessCollection::pageAppended(const QString& text)
{
    ++m_pages;
    const bool onlyNew = countsKnownRecords(m_session.settings());
    const qint64 records = onlyNew ? m_commands->output->newInLastAppend() : recordCount(text, m_session.settings().articleFormat);
    m_records += records;
    if (onlyNew) {
        const int known = m_commands->output->knownInLastAppend();
        m_known += known;
        report(QStringLiteral("第%1页  新记录%2条，已有%3条  %4").arg(m_pages).arg(records).arg(known).arg(m_browser->locationUrl()));
    } else {
        report(QStringLiteral("第%1页  %2条  %3").arg(m_pages).arg(records).arg(m_browser->locationUrl()));
    }
    stepDone();
}

void HeadlessCollection::linksFound(const QStringList& links)
{
    QStringList fresh;
    for (const QString& link : links) {
        if (m_printed.contains(link))
            continue;
        m_printed.insert(link);
        fresh.append(link);
    }
    if (fresh.isEmpty())
        return;
    // Kept before they are printed: an address whose keeping failed is printed by the resumed
    // run, once, rather than by both.
    if (const Result<void, QString> kept = m_state.addPrintedLinks(fresh); !kept) {
        m_session.endRun({RunEnd::Kind::OutputFailed, kept.error(), RunEnd::Weight::Notice});
        return;
    }
    const QByteArray bytes = fresh.join(u'\n').toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    m_records += fresh.size();
}

void HeadlessCollection::harvested(int count)
{
    ++m_pages;
    report(QStringLiteral("第%1页  %2个链接  %3").arg(m_pages).arg(count).arg(m_browser->locationUrl()));
    stepDone();
}

void HeadlessCollection::stepDone()
{
    if (!m_session.running())
        return;
    if (const Result<void, QString> written = m_state.write(m_session, m_browser->locationUrl()); !written)
        m_session.endRun({RunEnd::Kind::OutputFailed, written.error(), RunEnd::Weight::Notice});
}

void HeadlessCollection::runEnded(const RunEnd& end)
{
    if (m_finished)
        return;
    m_finished = true;
    m_session.setClosing(true);
    int code = exitCodeFor(end.kind);
    if (end.kind == RunEnd::Kind::Interrupted)
        code = 128 + m_interruptedBy.value_or(SIGTERM);
    // The list was walked to its end, but not all of it could be asked for.
    const bool skippedUnavailable = code == kExitLastPage && m_skippedUnavailable;
    const QString message = end.message.trimmed();
    if (code == kExitLastPage)
        report(message);
    else
        reportError(message);
    const QString seconds = QString::number(m_clock.elapsed() / 1000.0, 'f', 1);
    if (countsKnownRecords(m_session.settings()) && !m_setup.harvestPattern)
        report(QStringLiteral("共%1页，新记录%2条，已有%3条，用时%4秒").arg(m_pages).arg(m_records).arg(m_known).arg(seconds));
    else
        report(QStringLiteral("共%1页，%2%3条，用时%4秒")
                   .arg(m_pages)
                   .arg(m_setup.harvestPattern ? QStringLiteral("链接") : QStringLiteral("记录"))
                   .arg(m_records)
                   .arg(seconds));
    if (code == kExitLastPage)
        m_state.clear();
    if (skippedUnavailable)
        code = kExitPageFailed;
    // From the event loop: the end may be told inside a command that is still returning.
    callFromEventLoop(this, [this, code] { emit finished(code); });
}

void HeadlessCollection::report(const QString& line) const
{
    if (!m_setup.quiet && !line.isEmpty())
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void HeadlessCollection::reportError(const QString& line) const
{
    if (!line.isEmpty())
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

}  // namespace vintrel
