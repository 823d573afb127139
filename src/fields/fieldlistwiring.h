// Connects the field list menu's items to their commands (the suggestion from the page too, when
// the menu has its item) and gives List1 its right press and drop handling, for one main window.
#pragma once

#include "fields/fieldlistcommands.h"

class QObject;

namespace vintrel {

// owner: the main window; the objects created here are its children. Returns the commands
// object (owned by owner) so that the caller may run a command directly.
FieldListCommands* wireFieldList(MainControls& controls, Dialogs& dialogs, ClipboardText clipboardText,
                                 QObject* owner);

}  // namespace vintrel
