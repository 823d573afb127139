// The content filter of one main window: the filter menu mnguolue and the pass that strips
// every loaded page.
//
// Items 0 to 4 of the menu switch what the pass strips and reload the page, so that the pass
// runs again under the new switches; item 6 switches where pages that ask for a new window
// open (the window reads it when such a request comes); item 7 shows the edit area's records
// as a table. The switches live in the items' check marks only: every window starts with all
// of them off, and nothing saves them.
#pragma once

#include "browser/browserhost.h"

#include <QObject>

#include <array>

namespace vintrel {

struct MainControls;

class ContentFilter : public QObject {
    Q_OBJECT
public:
    // Wires itself to the items of controls.mnguolue and to the browser's download end.
    ContentFilter(MainControls& controls, BrowserHost& browser, QObject* parent);

    // The handler of a click on item index (0 to 7) of the menu.
    void menuguolueClick(int index);

    // The pass on the document now shown, under the switches now ticked.
    void FilterPageContent();

    // The switches of items 0 to 4 as they are ticked now.
    ContentFilterOptions options() const;

private:
    using ItemHandler = void (ContentFilter::*)();
    // What each item of the menu does once its check mark has been turned; the separator (5)
    // is never clicked.
    static const std::array<ItemHandler, 8> kItemHandlers;

    void filterOptionSwitched();
    void newWindowOptionSwitched();
    void showRecordTable();
    void separator();

    MainControls& m_controls;
    BrowserHost& m_browser;
};

}  // namespace vintrel
