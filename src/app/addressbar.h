// The address bar ComboUrl: Enter opens the typed text as it stands and lists it, choosing an
// entry opens it, the open button (CommandGoto) opens an address or searches the web for the
// words, and text or files dropped on the bar are opened.
#pragma once

#include <QObject>
#include <QString>

namespace vintrel {

struct MainControls;
class BrowserHost;

class AddressBar : public QObject {
    Q_OBJECT
public:
    AddressBar(MainControls& controls, BrowserHost& browser, QObject* parent);

    void enterPressed();
    // The user chose an entry of the list.
    void entryChosen(int index);
    // The current entry changed, by the user or in code.
    void indexChanged(int index);
    // The open-address command (CommandGoto).
    void openAddress();

    // The query address of the web search for words; the words are percent-encoded so that
    // "&", "#" and "+" stay part of them.
    static QString searchAddress(const QString& words);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainControls& m_controls;
    BrowserHost& m_browser;
    int m_openedByChange = -1;  // the entry indexChanged has just opened
};

}  // namespace vintrel
