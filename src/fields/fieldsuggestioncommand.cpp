/*
 * Runs one suggestion request in three steps on this object's thread. run asks the browser for the
 * page text, suggestFrom hands the converted text to a worker through m_worker, and the watcher's
 * finished signal brings the suggestions back to offer. m_working and the greyed item cover the
 * whole chain, and each path that ends it calls setWorking(false) first.
 */
#include "fields/fieldsuggestioncommand.h"

#include "browser/browserhost.h"
#include "capture/recordpassrun.h"
#include "fields/fieldlistcommands.h"
#include "session/queuedcall.h"
#include "ui/dialogs.h"
#include "ui/maincontrols.h"

#include <QAction>
#include <QListWidget>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <string>
#include <utility>

namespace vintrel {

FieldSuggestionCommand::FieldSuggestionCommand(MainControls& controls, Dialogs& dialogs, SuggestionChooser choose,
                                               QObject* parent)
    : QObject(parent), m_controls(controls), m_dialogs(dialogs), m_choose(std::move(choose))
{
    connect(&m_worker, &QFutureWatcher<QList<SuggestedFieldList>>::finished, this,
            [this] { offer(m_worker.result()); });
}

void FieldSuggestionCommand::run()
{
    // Without a browser there is no page to read, so the request is dropped before the item is
    // greyed.
    if (m_working || m_controls.WebBrowser1 == nullptr)
        return;
    setWorking(true);
    const QPointer<FieldSuggestionCommand> self(this);
    // The browser answers later, possibly after this object is gone, so the callback holds only a
    // QPointer and checks it before reaching suggestFrom.
    m_controls.WebBrowser1->requestPageText([self](std::optional<QString> pageText) {
        if (self)
            callFromEventLoop(self.data(), [self, pageText = std::move(pageText)] { self->suggestFrom(pageText); });
    });
}

void FieldSuggestionCommand::suggestFrom(const std::optional<QString>& pageText)
{
    if (!pageText) {
        setWorking(false);
        m_dialogs.inform(QStringLiteral("无法读取网页内容"), noticeTitle());
        return;
    }
    // The conversion happens here on the calling thread, and the lambda owns the converted copy,
    // so the worker reads no member and no widget.
    m_worker.setFuture(QtConcurrent::run([text = engineText(*pageText)] { return suggestedFieldLists(text); }));
}

void FieldSuggestionCommand::offer(const QList<SuggestedFieldList>& suggestions)
{
    setWorking(false);
    if (suggestions.isEmpty()) {
        m_dialogs.inform(QStringLiteral("本页没有重复出现的字段，无法推荐字段列表"), noticeTitle());
        return;
    }
    const QPointer<FieldSuggestionCommand> self(this);
    // m_choose may spin a modal event loop during which the window, and this object with it, can
    // be destroyed; self is checked afterwards, and the index is checked against the list before
    // it is used.
    const std::optional<int> chosen = m_choose(suggestions);
    if (!self || !chosen || *chosen < 0 || *chosen >= suggestions.size())
        return;
    QListWidget* list = m_controls.List1;
    // An empty list is replaced without asking; a filled one only after the user agrees.
    if (list->count() > 0
        && !m_dialogs.confirm(QStringLiteral("用推荐的字段列表替换现有的字段列表吗？"), noticeTitle()))
        return;
    list->clear();
    list->addItems(suggestions[*chosen].entries);
    showFieldCount(m_controls);
}

void FieldSuggestionCommand::setWorking(bool working)
{
    m_working = working;
    if (m_controls.menuSuggestFields != nullptr)
        m_controls.menuSuggestFields->setEnabled(!working);
}

}  // namespace vintrel
