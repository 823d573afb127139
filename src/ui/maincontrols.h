// The named controls and the window-level variables of the main window, as the commands see
// them. The main window creates the controls and fills this structure; each command takes it
// and reads and writes the controls directly. Tests build the same structure around controls
// of their own.
#pragma once

#include <QString>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace vintrel {

class BrowserHost;

struct MainControls {
    QWidget* window = nullptr;  // Frmmain: its caption is the window title

    QLabel* Label4 = nullptr;
    QComboBox* ComboUrl = nullptr;
    QPushButton* CommandGoto = nullptr;
    QPushButton* CommandNext = nullptr;
    QPushButton* CommandLink = nullptr;  // its Tag (the link pattern) lives in WindowVariables
    QCheckBox* Check1 = nullptr;
    std::array<QRadioButton*, 2> OptionNext{};
    QLineEdit* TextNext = nullptr;
    std::array<QLineEdit*, 2> TextPage{};
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* Check2 = nullptr;
    BrowserHost* WebBrowser1 = nullptr;
    QFrame* Frame1 = nullptr;
    QWidget* Picture1 = nullptr;
    std::array<QLabel*, 3> LabelBar{};

    QCheckBox* CheckType = nullptr;
    QPushButton* CommandTiqu = nullptr;
    QCheckBox* CheckAuto = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label1_1 = nullptr;  // "Label1(1)"
    QLineEdit* Textfile = nullptr;
    QPushButton* CommandSave = nullptr;
    QListWidget* List1 = nullptr;
    QFrame* Frame2 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* mnjilu = nullptr;
    std::array<QAction*, 8> menujilu{};
    // After the eight items, below a separator line: a field list suggested from the page shown
    // (fieldsuggestioncommand.h).
    QAction* menuSuggestFields = nullptr;
    QMenu* mnguolue = nullptr;
    std::array<QAction*, 8> menuguolue{};

    // The output file's choices, in the context menu of Textfile (outputchoices.h): the encoding
    // of a new file (0 GB18030, 1 UTF-8; one checked) and the source column.
    std::array<QAction*, 2> menuEncoding{};
    QAction* menuSourceColumn = nullptr;
    // Record values escaped from spreadsheets' formulas (outputchoices.h): checked as the run will
    // write; its data the choice (none: as the encoding chosen says).
    QAction* menuEscapeFormulas = nullptr;
    // Only new records (outputchoices.h): the choice, stopping where the known begins, and the
    // key (its text in the item's data; a click asks for it).
    QAction* menuOnlyNew = nullptr;
    QAction* menuStopAtKnown = nullptr;
    QAction* menuRecordKey = nullptr;
};

struct WindowVariables {
    QString AppFolder;        // the program's folder, ending in "/"
    QString DefaultSavePath;  // AppFolder + "新建记录.csv"
    QString LastCapturedText; // the last clipboard text the monitor took
};

}  // namespace vintrel
