// The output file's two choices, where a user of the path box looks for them: its context menu
// (the box's own edit items, then the choices). The encoding of a new output file, GB18030 or
// UTF-8 with a byte-order mark (one of the two checked), and the source column, each record and
// each article naming its page's address. They are check items that hold their state, bound to
// the session like the other controls that set up a run; the window's layout stays as it is.
#pragma once

#include "codepage/fileencoding.h"

#include <QString>

class QLineEdit;
class QMenu;

namespace vintrel {

struct MainControls;

// Makes the items (children of the path box c.Textfile, GB18030 checked) and puts them in
// c.menuEncoding and c.menuSourceColumn; the box's context menu shows them from then on.
void createOutputChoices(MainControls& c);

// The box's context menu as a right click opens it: its edit items and the choices. The caller
// shows it; it deletes itself once closed.
QMenu* outputChoicesMenu(const MainControls& c);

// What the items show; without items (controls made without them) GB18030 and no column.
FileEncoding chosenEncoding(const MainControls& c);
bool chosenSourceColumn(const MainControls& c);
void showEncoding(const MainControls& c, FileEncoding encoding);
void showSourceColumn(const MainControls& c, bool on);

// Only new records, as the items show it.
struct OnlyNewChoices {
    bool onlyNew = false;
    bool stopAtKnown = false;
    QString recordKey;
};
OnlyNewChoices chosenOnlyNew(const MainControls& c);
void showOnlyNew(const MainControls& c, const OnlyNewChoices& choices);
// The key item's text and data; a change of it is signalled by the item's changed().
void showRecordKey(const MainControls& c, const QString& key);
// What the key's item asks.
QString recordKeyPrompt();

}  // namespace vintrel
