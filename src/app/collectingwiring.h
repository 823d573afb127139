// Connects the collecting commands (address bar, page turning, output file, capture, clipboard
// monitor, automatic collection, link harvesting) to the controls of one main window.
#pragma once

#include "browser/loadend.h"

#include <functional>

class QObject;

namespace vintrel {

struct MainControls;
struct WindowVariables;
class CollectionSession;
class Dialogs;
class OutputFile;
class PageTurner;

// What the window connects to besides the controls.
struct CollectingCommands {
    PageTurner* pageTurner = nullptr;  // turnedInPlace: a page that came without a load
    OutputFile* output = nullptr;      // the run's appends are noted before they are made
};

// owner: the main window; every object created here is its child and dies with it.
// limits: when a next-page click has led nowhere, how far apart failed loads are retried, how
// long rows may take to arrive.
// runStepDone: runs after each append and after each harvesting pass, before the page turns.
// session: the window's collection run, bound to its controls; the commands end runs through it.
CollectingCommands wireCollectingCommands(MainControls& controls, WindowVariables& variables, CollectionSession& session,
                                          Dialogs& dialogs, QObject* owner, const TimeLimits& limits = {},
                                          std::function<void()> runStepDone = {});

}  // namespace vintrel
