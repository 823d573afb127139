// The next-page command (CommandNext). It picks its mode from the window's settings each run:
//  - keyword mode: click the page's next-page link or button, found by the keyword in TextNext;
//  - page-number mode: count TextPage(0) one step towards TextPage(1) and open the address of
//    ComboUrl with the page number in place of "(*)";
//  - address-list mode (keyword empty): open the next entry of ComboUrl's list.
// It only starts the navigation; the page arrives later through the browser's events. When
// there is no next page it says so and unchecks CheckAuto, which ends automatic collection.
#pragma once

#include <QObject>

namespace vintrel {

struct MainControls;
struct WindowVariables;
class BrowserHost;
class Dialogs;

class PageTurner : public QObject {
    Q_OBJECT
public:
    PageTurner(MainControls& controls, WindowVariables& variables, BrowserHost& browser, Dialogs& dialogs,
               QObject* parent);

    void run();

private:
    enum class Mode { None, Keyword, PageNumber, AddressList };

    Mode chooseMode() const;
    void byKeyword();
    void byPageNumber();
    void byAddressList();
    void lastPage();

    MainControls& m_controls;
    WindowVariables& m_variables;
    BrowserHost& m_browser;
    Dialogs& m_dialogs;
};

}  // namespace vintrel
