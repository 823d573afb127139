// The window's view of a collection run: CheckAuto and the session's run flag follow each other
// (a click switches the run on or off, a run's end unticks the box), and a run's end is told
// after the box is unticked: in the "提示" box when it has one, else in the status cell given
// (an end without words leaves the status as it is).
#pragma once

#include "session/collectionsession.h"

class QCheckBox;
class QLabel;

namespace vintrel {

class Dialogs;

void bindRunToWindow(CollectionSession& session, QCheckBox* checkAuto, QLabel* status, Dialogs& dialogs);

// An outcome that ends a run when one is on (the window then shows its box); outside a run it
// is only told, in a box when it has one.
void endRunOrTell(CollectionSession& session, Dialogs& dialogs, const RunEnd& end);

}  // namespace vintrel
