// The address list of ComboUrl as the commands use it: which entry is selected, and adding
// entries without disturbing what the box shows.
#pragma once

#include <QStringList>

class QComboBox;

namespace vintrel {

// Appends the addresses (duplicates kept) without changing the selection or the box's text
// and without raising the box's signals: adding the first entry to an empty box would
// otherwise select it and open it.
void appendAddresses(QComboBox* combo, const QStringList& addresses);

// Selects entry index and shows its text. Raises the box's change of index (which opens the
// entry) only when the index really changes.
void selectAddress(QComboBox* combo, int index);

}  // namespace vintrel
