// The window's view of a collection session.
//
// The run: CheckAuto and the session's run flag follow each other (a click switches the run on
// or off, a run's end unticks the box), and a run's end is told after the box is unticked: in
// the "提示" box when it has one, else in the status cell given (an end without words leaves
// the status as it is). An outcome told outside a run shows its box when it has one.
//
// The settings: every edit of a control that sets up a run (the address list and its box, the
// field list, the format box,
// the page-turn options, keyword and range, the delay bar, the output path and its two choices,
// the two mode boxes)
// goes to the session at once, and the session's changes show in the controls; neither side
// echoes back. A value a control cannot show (a delay outside the bar's range) is replaced in
// the session by what the control shows.
//
// The status: what the session reports shows in the status cell, its progress in the cell
// before it, and a capture's result in the edit area.
//
// The window's life: its closing asks the session to close (every wait of a run ends), its
// showing again takes that back, and so does nothing else.
#pragma once

#include "session/collectionsession.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace vintrel {

class Dialogs;
struct MainControls;

void bindRunToWindow(CollectionSession& session, QCheckBox* checkAuto, QLabel* status, Dialogs& dialogs);
void bindSettingsToWindow(CollectionSession& session, const MainControls& controls);
void bindStatusToWindow(CollectionSession& session, QLabel* status, QLabel* progress, QPlainTextEdit* editArea);
void closeSessionWithWindow(CollectionSession& session, QWidget* window);

// All four, with the window's status cell.
void bindSessionToWindow(CollectionSession& session, const MainControls& controls, Dialogs& dialogs);

// What a box shows, as the settings files hold it (greyed: partially checked). What that means
// for its setting is the box's own (SettingsBox).
CheckValue checkValueShownIn(const QCheckBox* box);

// The entries the address box and the field list show, in order.
QStringList addressEntries(const QComboBox* combo);
QStringList fieldEntries(const QListWidget* list);

// Checks or clears an option button; a clear is done even when it is the selected one of its
// group, which an exclusive group would otherwise refuse (both buttons may end up clear).
void setOptionChecked(QRadioButton* option, bool checked);

}  // namespace vintrel
