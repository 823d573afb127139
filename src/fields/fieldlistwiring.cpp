#include "fields/fieldlistwiring.h"

#include "fields/fieldlistevents.h"
#include "fields/fieldsuggestioncommand.h"
#include "ui/maincontrols.h"

#include <QAction>
#include <QPlainTextEdit>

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
    if (controls.menuSuggestFields != nullptr) {
        // The records are shown as the edit area shows the table view: in its fixed-pitch font.
        auto* suggestion = new FieldSuggestionCommand(controls, dialogs,
                                                      chooseInDialog(controls.window, controls.Text1->font()), owner);
        QObject::connect(controls.menuSuggestFields, &QAction::triggered, suggestion, &FieldSuggestionCommand::run);
    }
    new FieldListEvents(controls.List1, controls.mnjilu, owner);
    return commands;
}

}  // namespace vintrel
