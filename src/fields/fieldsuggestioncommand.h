// The field list menu's "从本页推荐字段(&R)": field lists suggested for the page shown, offered in
// a dialog; the one chosen replaces the field list.
//
// The page text is the one Capture would cut now (the browser's, after whatever the content
// filter removed, in the engine's form), so what the dialog shows is what Capture then gives.
// The suggestion runs on a worker thread, since a long page takes the engine a while and the
// window must go on answering. One request at a time: while one waits for the page or the
// worker, the item is greyed and a second request is ignored (it would read the same page). A
// window closed meanwhile drops the answer: the worker owns a copy of the text and nothing else.
#pragma once

#include "fields/fieldsuggestiondialog.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <optional>

namespace vintrel {

struct MainControls;
class Dialogs;

class FieldSuggestionCommand : public QObject {
    Q_OBJECT
public:
    // controls: List1, LabelBar(0), the browser WebBrowser1 and the item menuSuggestFields (any
    // of these two may be missing). choose: shows the suggestions, gives the index chosen.
    FieldSuggestionCommand(MainControls& controls, Dialogs& dialogs, SuggestionChooser choose, QObject* parent = nullptr);

    void run();
    // From the request to its answer (the page's text, then the worker's suggestions).
    bool working() const { return m_working; }

private:
    void suggestFrom(const std::optional<QString>& pageText);
    void offer(const QList<SuggestedFieldList>& suggestions);
    void setWorking(bool working);

    MainControls& m_controls;
    Dialogs& m_dialogs;
    SuggestionChooser m_choose;
    QFutureWatcher<QList<SuggestedFieldList>> m_worker;
    bool m_working = false;
};

}  // namespace vintrel
