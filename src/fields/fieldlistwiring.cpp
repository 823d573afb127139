#include "fields/fieldlistwiring.h"

#include "fields/fieldlistevents.h"
#include "ui/maincontrols.h"

#include <QAction>

#include <array>

namespace vintrel {

FieldListCommands* wireFieldList(MainControls& controls, Dialogs& dialogs, ClipboardText clipboardText,
                                 QObject* owner)
{
    // The command of each item of the menu, by its index; 5 is the separator line.
    using Command = void (FieldListCommands::*)();
    static constexpr std::array<Command, 8> kItemCommands = {
        &FieldListCommands::addField,     &FieldListCommands::importFields, &FieldListCommands::modifyField,
        &FieldListCommands::deleteField,  &FieldListCommands::clearAll,     nullptr,
        &FieldListCommands::checkContainment, &FieldListCommands::exportToEditArea,
    };
    static_assert(kItemCommands.size() == std::tuple_size_v<decltype(controls.menujilu)>);

    auto* commands = new FieldListCommands(controls, dialogs, std::move(clipboardText), owner);
    for (std::size_t i = 0; i < kItemCommands.size(); ++i) {
        if (QAction* item = controls.menujilu[i]; item != nullptr && kItemCommands[i] != nullptr)
            QObject::connect(item, &QAction::triggered, commands, kItemCommands[i]);
    }
    new FieldListEvents(controls.List1, controls.mnjilu, owner);
    return commands;
}

}  // namespace vintrel
