// The records of one document as a run takes it, round after round, while the document changes
// in place: a "加载更多" that adds rows below the ones shown, a list that grows as it is
// scrolled, a list that keeps only its last rows while it grows, a "下一页" that replaces the
// list. Each round's records are compared with the round before by position: the longest
// stretch at the end of the previous capture that equals the start of this one was taken
// already (the whole previous capture when the list only grows, its tail when rows above were
// dropped, nothing when the list was replaced), and only what follows it is new. Equal records
// twice in one capture stay two records.
//
//     GrowingDocument document;
//     document.take(firstCapture);                       // round 1: everything is new
//     const GrowingDocument::Round round = document.take(secondCapture);
//     append(secondCapture.mid(round.firstNew));
//
// Restarted, a run grows the reloaded document again from its first round: resumeFrom gives it
// the tail of the capture the run had reached, and the rounds before the one that holds that
// tail bring nothing new.
#pragma once

#include "session/appendedpage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vintrel {

class GrowingDocument {
public:
    using Digest = RecordDigest;
    // How many of the last capture's records a restart is given to find its place by.
    static constexpr qsizetype kRestartTail = 64;

    // A record's digest: the same text gives the same digest in every run.
    static Digest digestOf(QStringView record);

    struct Round {
        qsizetype firstNew = 0;  // the records before it were taken in an earlier round
        bool joined = true;      // false: no record of the previous capture began this one
        bool behind = false;     // regrown after a restart, not yet past the point reached
    };

    // Another document is shown: its first capture is all new (a restart's tail is dropped).
    void clear();
    // The capture of the next round (each entry a record), and where its new records begin.
    Round take(const QStringList& records);

    // Rounds taken of this document.
    int rounds() const { return m_rounds; }
    // A round after the first began with records of the one before: the document grows.
    bool grew() const { return m_grew; }

    // The digests of the last records of the last capture (at most kRestartTail), which a
    // restarted run finds its place by.
    QList<Digest> tail() const;
    // The document is regrown after a restart: captures are behind until one holds tail.
    void resumeFrom(const QList<Digest>& tail);
    bool resuming() const { return !m_resumeTail.isEmpty(); }

private:
    QList<Digest> m_previous;
    QList<Digest> m_resumeTail;
    int m_rounds = 0;
    bool m_grew = false;
};

// The records of a capture as the rounds compare them: its lines, without the blank ones at its
// end (an article's last line holds the indent of a value that a grown article fills).
QStringList recordsOfCapture(const QString& text);
// The capture text of records.
QString captureOfRecords(const QStringList& records);

}  // namespace vintrel
