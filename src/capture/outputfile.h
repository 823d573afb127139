// The output file: every collected text is appended to the run's output file, in GB18030
// followed by CR LF, one open-append-close per text. It writes and tells the outcome: a failed
// append ends a run that is on (the session's output-failed end) with the box that names the
// file; what follows a successful one (the next page, in a run) is the run's business.
#pragma once

#include "base/result.h"

#include <QObject>
#include <QString>


namespace vintrel {

class CollectionSession;

// The text in GB18030 and CR LF at the end of the file at path, all or nothing, under an
// exclusive lock on the file (other runs may append to it at the same time). Fails with the
// reason, in the user's words.
Result<void, QString> appendLineToFile(const QString& path, const QString& text);

enum class AppendOutcome {
    Written,    // the text and CR LF are in the file
    Duplicate,  // article format, same text as the last article: nothing written
    Failed,     // the file could not be written: nothing written, the pending result kept
};

class OutputFile : public QObject {
    Q_OBJECT
public:
    // How a failed append is told: in a box that ends a run that is on (Inform), or only in the
    // status text, as the clipboard monitor's tick tells it (Status).
    enum class OnFailure { Inform, Status };

    OutputFile(CollectionSession& session, QObject* parent);

    // text by value: callers pass the session's pending result, which the append clears.
    AppendOutcome AppendToOutputFile(QString text, OnFailure onFailure = OnFailure::Inform);

    // The Save command: the pending result, or else the whole edit area.
    void save(const QString& editAreaText);

signals:
    // A text has reached the file. In a run, the run turns the page on it.
    void appended(const QString& text);
    // Article format refused the same article again: nothing was written and, in a run, the
    // page was not turned (the run stands still there).
    void duplicateRefused();

private:
    CollectionSession& m_session;
};

}  // namespace vintrel
