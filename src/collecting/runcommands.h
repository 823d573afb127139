// The commands of one collection run, made and linked as every front end needs them: the
// next-page command, the output file, capture, the automatic run, link harvesting and load
// recovery, over one session and one browser. The window adds its own parts (address bar,
// clipboard monitor, buttons); a run without a window uses them as they are.
//
//     RunCommands commands = makeRunCommands(session, browser, limits, askPattern, owner, appended);
//     session.setRunning(true);
//     browser.navigate(startPage);  // each finished load is captured, appended, told, turned
#pragma once

#include "browser/loadend.h"
#include "collecting/collectionrun.h"
#include "paging/linkharvester.h"

#include <QString>

#include <functional>

class QObject;

namespace vintrel {

class BrowserHost;
class CaptureCommand;
class CollectionSession;
class LoadRecovery;
class OutputFile;
class PageTurner;
class ShownDocument;

struct RunCommands {
    ShownDocument* shown = nullptr;
    PageTurner* pageTurner = nullptr;
    OutputFile* output = nullptr;
    CaptureCommand* capture = nullptr;
    CollectionRun* run = nullptr;
    LinkHarvester* harvester = nullptr;
    LoadRecovery* recovery = nullptr;
};

// Every object is a child of owner. limits: when a next-page click has led nowhere, how far
// apart failed loads are retried, how long rows may take to arrive. askPattern: where link
// harvesting gets a pattern when the session has none.
RunCommands makeRunCommands(CollectionSession& session, BrowserHost& browser, const TimeLimits& limits,
                            PatternPrompt askPattern, QObject* owner, AppendedHook appended = {});

}  // namespace vintrel
