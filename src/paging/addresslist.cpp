#include "paging/addresslist.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace vintrel {

int selectedAddressIndex(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0 || combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

void appendAddresses(QComboBox* combo, const QStringList& addresses)
{
    if (addresses.isEmpty())
        return;
    const QSignalBlocker blocker(combo);
    const int index = combo->currentIndex();
    const QString text = combo->currentText();
    combo->addItems(addresses);
    combo->setCurrentIndex(index);
    if (combo->isEditable())
        combo->setEditText(text);
}

void selectAddress(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    // An unchanged index does not refresh the text the user may have typed over it.
    if (combo->isEditable())
        combo->setEditText(combo->itemText(index));
}

}  // namespace vintrel
