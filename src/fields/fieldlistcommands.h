// The commands of the field list menu "记录字段": add, import from the edit area, modify,
// delete, clear all, check containment and export to the edit area. They keep no state: all of
// it lives in List1, Text1 and the status cell LabelBar(0).
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace vintrel {

struct MainControls;
class Dialogs;

using ClipboardText = std::function<QString()>;

// LabelBar(0) after a command that fills or shortens the list: "共有字段" and the number of
// entries less one.
void showFieldCount(MainControls& controls);

class FieldListCommands : public QObject {
    Q_OBJECT
public:
    FieldListCommands(MainControls& controls, Dialogs& dialogs, ClipboardText clipboardText,
                      QObject* parent = nullptr);

    void addField();
    void importFields();
    void modifyField();
    void deleteField();
    void clearAll();
    void checkContainment();
    void exportToEditArea();

private:
    int selectedRow() const;
    void selectRow(int row);

    MainControls& m_controls;
    Dialogs& m_dialogs;
    ClipboardText m_clipboardText;
};

}  // namespace vintrel
