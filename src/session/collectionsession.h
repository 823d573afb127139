// A collection run as the commands see it, without widgets: what it is set up with, whether it
// is on, the status it reports, and the one path by which every run ends, with the kind of its
// end, the words its user reads and how much they matter. The window binds its controls to the
// settings and the run flag and shows a notice in its box, a remark in its status bar; a front
// end without a window reports the same end its own way.
//
//     session.setRunning(true);
//     ...
//     session.endRun({RunEnd::Kind::LastPage, QStringLiteral("已经是翻到最后一页了!   "), RunEnd::Weight::Notice});
//     // running() is false before runEnded is emitted
#pragma once

#include "session/appendedpage.h"
#include "session/collectionsettings.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace vintrel {

struct RunEnd {
    enum class Kind {
        LastPage,           // the next-page command found no further page
        PageFailed,         // a page could not be loaded, its retries included
        OutputFailed,       // the output file could not be written
        SettingsNotUsable,  // bad page numbers, no page-turn mode, no field list
        PassFailed,         // the record pass failed on a page
        PatternMissing,     // link harvesting has no usable pattern
        Interrupted,        // stopped from outside
    };
    // How much the end matters to its user: a notice to be read before anything else, or a
    // remark that passes with the run's other reports. Each front end shows it its own way.
    enum class Weight { Remark, Notice };
    Kind kind = Kind::LastPage;
    QString message;  // why, in the user's words
    Weight weight = Weight::Remark;
};

class CollectionSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool running() const { return m_running; }
    // Switches the run on or off as the user does; runningChanged follows a change.
    void setRunning(bool on);
    // Ends a run that is on: the run is off (runningChanged) before runEnded tells how it ended,
    // so nothing of the run goes on while its end is being shown. Does nothing when no run is on.
    void endRun(const RunEnd& end);
    // An outcome that ends a run when one is on; outside a run it is only told (outcomeTold).
    void endRunOrTell(const RunEnd& end);

    const CollectionSettings& settings() const { return m_settings; }
    // settingsChanged follows a change.
    void setSettings(const CollectionSettings& settings);
    // Changes the settings in place: edit gets a copy, which replaces them when it differs.
    void editSettings(const std::function<void(CollectionSettings&)>& edit);
    // The run's page counter moves on (the first page of the range shows where the run is).
    void setFirstPage(const QString& page);
    // Adds entries to the address list, leaving the current entry and the box's text as they are.
    void appendAddresses(const QStringList& addresses);
    // Makes an entry current, its text in the box (the window opens an entry that becomes current).
    void selectAddress(int index);
    // Empties the address list and its box.
    void clearAddresses();

    // The page the run appended last (kept in the recovery files, restored after a crash).
    const std::optional<AppendedPage>& lastAppended() const { return m_lastAppended; }
    void setLastAppended(const std::optional<AppendedPage>& page) { m_lastAppended = page; }

    // The result waiting to be appended: a capture's records (or its page's text without a
    // field list); empty once appended.
    const QString& pendingResult() const { return m_pendingResult; }
    void setPendingResult(const QString& text) { m_pendingResult = text; }
    // A capture's result becomes the pending one and is shown to the user (resultShown); source
    // is the address of the page it was cut from.
    void showResult(const QString& text, const QString& source = QString());
    // The address of the page that the result shown came from; empty for a text that came from
    // no page (the clipboard). The output file's source column names it.
    const QString& resultSource() const { return m_resultSource; }
    void setResultSource(const QString& address) { m_resultSource = address; }
    // The text of the article appended last: article format refuses the same one twice in a row.
    const QString& lastArticle() const { return m_lastArticle; }
    void setLastArticle(const QString& text) { m_lastArticle = text; }

    // The link pattern that harvesting asked for and keeps until its list is forgotten.
    const QString& linkPattern() const { return m_linkPattern; }
    void setLinkPattern(const QString& pattern) { m_linkPattern = pattern; }

    // A close asked of the session: every wait of its run ends without its step. The window asks
    // when it closes and takes it back when it is shown again; a front end without a window
    // asks when it is told to stop.
    bool closing() const { return m_closing; }
    void setClosing(bool closing);

    // What the run last reported, for its user to read.
    const QString& status() const { return m_status; }
    void setStatus(const QString& text);
    // How far the run has come through its address list ("当前已采集链接%1条").
    void setProgress(const QString& text);

signals:
    void runningChanged(bool running);
    void runEnded(const vintrel::RunEnd& end);
    void outcomeTold(const vintrel::RunEnd& end);
    void settingsChanged(const vintrel::CollectionSettings& settings);
    void closingChanged(bool closing);
    // Each report, also one that repeats the last (the window shows it again).
    void statusReported(const QString& text);
    void progressReported(const QString& text);
    void resultShown(const QString& text);

private:
    bool m_running = false;
    bool m_closing = false;
    CollectionSettings m_settings;
    QString m_status;
    std::optional<AppendedPage> m_lastAppended;
    QString m_pendingResult;
    QString m_resultSource;
    QString m_lastArticle;
    QString m_linkPattern;
};

}  // namespace vintrel

Q_DECLARE_METATYPE(vintrel::RunEnd)
