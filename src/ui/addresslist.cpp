#include "ui/addresslist.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace vintrel {

void appendAddresses(QComboBox* combo, const QStringList& addresses)
{
    if (addresses.isEmpty())
        return;
    const QSignalBlocker blocker(combo);
    const int index = combo->currentIndex();
    const QString typed = combo->currentText();
    combo->addItems(addresses);
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
    // Set again only when it changed: setting the text moves the cursor the user may be typing at.
    if (combo->isEditable() && combo->currentText() != typed)
        combo->setEditText(typed);
}

void selectAddress(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    // An unchanged index does not refresh the text the user may have typed over it.
    if (combo->isEditable())
        combo->setEditText(combo->itemText(index));
}

}  // namespace vintrel
