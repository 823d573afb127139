#include "fields/fieldlistwiring.h"

#include "fields/fieldlistevents.h"
#include "ui/maincontrols.h"

#include <QAction>

namespace vintrel {

FieldListCommands* wireFieldList(MainControls& controls, Dialogs& dialogs, ClipboardText clipboardText,
                                 QObject* owner)
{
    auto* commands = new FieldListCommands(controls, dialogs, std::move(clipboardText), owner);
    for (int i = 0; i < int(controls.menujilu.size()); ++i) {
        QAction* item = controls.menujilu[i];
        if (item != nullptr && !item->isSeparator())
            QObject::connect(item, &QAction::triggered, commands, [commands, i] { commands->run(i); });
    }
    new FieldListEvents(controls.List1, controls.mnjilu, owner);
    return commands;
}

}  // namespace vintrel
