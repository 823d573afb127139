// The output file's choices, where a user of the path box looks for them: its context menu
// (the box's own edit items, then the choices). The encoding of a new output file, GB18030 or
// UTF-8 with a byte-order mark (one of the two checked); the source column, each record and
// each article naming its page's address; record values kept from running as formulas in a
// spreadsheet; only new records. They are check items that hold their state, bound to
// the session like the other controls that set up a run; the window's layout stays as it is.
#pragma once

#include "codepage/fileencoding.h"

#include <QString>

#include <optional>

class QLineEdit;
class QMenu;

namespace vintrel {

struct MainControls;

// Makes the items (children of the path box c.Textfile, GB18030 checked) and puts them in
// c.menuEncoding, c.menuSourceColumn, c.menuEscapeFormulas and the only-new items; the box's
// context menu shows them from then on.
void createOutputChoices(MainControls& c);

// The box's context menu as a right click opens it: its edit items and the choices. The caller
// shows it; it deletes itself once closed.
QMenu* outputChoicesMenu(const MainControls& c);

// What the items show; without items (controls made without them) GB18030 and no column.
FileEncoding chosenEncoding(const MainControls& c);
bool chosenSourceColumn(const MainControls& c);
void showEncoding(const MainControls& c, FileEncoding encoding);
void showSourceColumn(const MainControls& c, bool on);

// Whether record values that a spreadsheet would run as formulas are escaped: the choice the
// item holds (none: as the encoding chosen says; also without the item). The item is checked as
// the choice and the encoding items say the run will write.
std::optional<bool> chosenEscapeFormulas(const MainControls& c);
void showEscapeFormulas(const MainControls& c, std::optional<bool> choice);
// A click on the item: what it shows now becomes the choice, or none when that is what the
// encoding chosen gives anyway (the choice then follows the encoding again).
void takeEscapeFormulasClick(const MainControls& c);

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
