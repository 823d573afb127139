// How the load of the top document ended, and the time limits that decide when a page counts
// as failed or stuck.
#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

namespace vintrel {

struct LoadEnd {
    enum class Kind {
        Loaded,        // the document is there, served without an error status
        Failed,        // no usable document: see httpStatus, error and timedOut
        RendererGone,  // the page's renderer process ended (crashed, or was ended because it hung)
    };
    Kind kind = Kind::Loaded;
    QUrl url;                   // the address that was being loaded or was shown
    int httpStatus = 0;         // Failed: the server's status when it was 400 or more
    QString error;              // Failed: the engine's error text (net::ERR_...) when there is no status
    bool timedOut = false;      // Failed: the load did not finish in time and was stopped
    bool unresponsive = false;  // the renderer stopped answering and was ended by us

    bool loaded() const { return kind == Kind::Loaded; }
    // A failure that may go away by itself: a time-out, a network error, a server error (5xx),
    // or too many requests (429). Another client error (4xx) will not.
    bool worthRetrying() const { return kind == Kind::Failed && (httpStatus == 0 || httpStatus >= 500 || askedToWait()); }
    // The server asks to be asked again later: 429 "Too Many Requests", 503 "Service Unavailable".
    bool askedToWait() const { return kind == Kind::Failed && (httpStatus == 429 || httpStatus == 503); }
};

// Test runs make these short; the program uses the defaults.
struct TimeLimits {
    int loadMs = 60000;             // a top-document load not finished by then has timed out
    int answerMs = 15000;           // a page request unanswered by then means the renderer hangs
    int navigationStartMs = 10000;  // a next-page click that starts no navigation by then led nowhere
    int retrySpacingMs = 3000;      // between the attempts to load a failed page again
    int rowsArrivalMs = 5000;       // a page without records in a run is given this long for its rows
    int scrollWaitMs = 4000;        // a page scrolled to its end that has not changed by then grows no more
};

}  // namespace vintrel

Q_DECLARE_METATYPE(vintrel::LoadEnd)
