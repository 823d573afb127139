// The commands of one collection run, made and linked as every front end needs them: the
// next-page command, the output file, capture, automatic collection, link harvesting and load
// recovery, over one session and one browser. The window adds its own parts (address bar,
// clipboard monitor, buttons); a run without a window uses them as they are.
//
//     RunCommands commands = makeRunCommands(session, browser, limits, askPattern, owner, appended);
//     session.setRunning(true);
//     browser.navigate(startPage);  // each finished load is captured, appended, told, turned
#pragma once

#include "browser/loadend.h"
#include "paging/linkharvester.h"

#include <QString>

#include <functional>

class QObject;

namespace vintrel {

class AutoCollector;
class BrowserHost;
class CaptureCommand;
class CollectionSession;
class LoadRecovery;
class OutputFile;
class PageTurner;

struct RunCommands {
    PageTurner* pageTurner = nullptr;
    OutputFile* output = nullptr;
    CaptureCommand* capture = nullptr;
    AutoCollector* collector = nullptr;
    LinkHarvester* harvester = nullptr;
    LoadRecovery* recovery = nullptr;
};

// What a front end does with each text that reached the output file, before a run goes on to
// the next page.
using AppendedHook = std::function<void(const QString& text)>;

// Every object is a child of owner. limits: when a next-page click has led nowhere, how far
// apart failed loads are retried, how long rows may take to arrive. askPattern: where link
// harvesting gets a pattern when the session has none.
RunCommands makeRunCommands(CollectionSession& session, BrowserHost& browser, const TimeLimits& limits,
                            PatternPrompt askPattern, QObject* owner, AppendedHook appended = {});

}  // namespace vintrel
