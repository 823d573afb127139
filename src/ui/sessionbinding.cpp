#include "ui/sessionbinding.h"

#include "ui/addresslist.h"
#include "ui/dialogs.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"
#include "ui/outputchoices.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <functional>
#include <memory>

namespace vintrel {

namespace {

// Qt numbers a check box's states otherwise than the files do.
Qt::CheckState checkStateOf(CheckValue value)
{
    switch (value) {
    case CheckValue::Checked:
        return Qt::Checked;
    case CheckValue::Greyed:
        return Qt::PartiallyChecked;
    case CheckValue::Clear:
        break;
    }
    return Qt::Unchecked;
}

PageTurnRoad roadShownIn(const MainControls& c)
{
    return c.OptionNext[0]->isChecked()   ? PageTurnRoad::ByLink
           : c.OptionNext[1]->isChecked() ? PageTurnRoad::ByPageNumber
                                          : PageTurnRoad::Neither;
}

void takeOnlyNew(CollectionSettings& s, const OnlyNewChoices& choices)
{
    s.onlyNew = choices.onlyNew;
    s.stopAtKnown = choices.stopAtKnown;
    s.recordKey = choices.recordKey;
}

// What the controls show, over s: a setting that no control shows (the pace, which its menu
// item asks for) keeps its value.
CollectionSettings settingsShownIn(const MainControls& c, CollectionSettings s)
{
    s.addresses = {addressEntries(c.ComboUrl), c.ComboUrl->currentIndex(), c.ComboUrl->currentText()};
    s.fields = fieldEntries(c.List1);
    setCheckValue(s, kFormatBox, checkValueShownIn(c.CheckType));
    s.road = roadShownIn(c);
    s.keyword = c.TextNext->text();
    s.firstPage = c.TextPage[0]->text();
    s.lastPage = c.TextPage[1]->text();
    s.delayMs = c.HScroll1->value();
    s.outputPath = c.Textfile->text();
    s.encoding = chosenEncoding(c);
    s.sourceColumn = chosenSourceColumn(c);
    if (c.menuEscapeFormulas)
        s.escapeFormulas = chosenEscapeFormulas(c);
    takeOnlyNew(s, chosenOnlyNew(c));
    setCheckValue(s, kMonitorBox, checkValueShownIn(c.Check1));
    setCheckValue(s, kLinkModeBox, checkValueShownIn(c.Check2));
    return s;
}

void setText(QLineEdit* edit, const QString& text)
{
    // Set only when it differs: setting moves the cursor of a user who may be typing there.
    if (edit->text() != text)
        edit->setText(text);
}

void showCheckValue(QCheckBox* box, CheckValue value)
{
    if (box->checkState() != checkStateOf(value))
        box->setCheckState(checkStateOf(value));
}

// Entries added at the end keep the box as it is; any other change lists the entries anew, the
// box's signals blocked (an entry that becomes current that way is not opened). A current entry
// that changes is selected as the user selects it, which opens it.
void showAddresses(QComboBox* combo, const AddressList& a)
{
    const QStringList shown = addressEntries(combo);
    if (shown != a.entries) {
        if (a.entries.size() > shown.size() && a.entries.mid(0, shown.size()) == shown) {
            appendAddresses(combo, a.entries.mid(shown.size()));
        } else {
            const QSignalBlocker blocker(combo);
            const QString text = combo->currentText();
            combo->clear();
            combo->addItems(a.entries);
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(text);
        }
    }
    if (combo->currentIndex() != a.current) {
        if (a.current >= 0) {
            selectAddress(combo, a.current);
        } else {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(-1);
        }
    }
    if (combo->isEditable() && combo->currentText() != a.text)
        combo->setEditText(a.text);
}

void showSettings(const MainControls& c, const CollectionSettings& s)
{
    showAddresses(c.ComboUrl, s.addresses);
    if (fieldEntries(c.List1) != s.fields) {
        c.List1->clear();
        c.List1->addItems(s.fields);
    }
    showCheckValue(c.CheckType, checkValueOf(s, kFormatBox));
    setOptionChecked(c.OptionNext[0], s.road == PageTurnRoad::ByLink);
    setOptionChecked(c.OptionNext[1], s.road == PageTurnRoad::ByPageNumber);
    setText(c.TextNext, s.keyword);
    setText(c.TextPage[0], s.firstPage);
    setText(c.TextPage[1], s.lastPage);
    if (c.HScroll1->value() != s.delayMs)
        c.HScroll1->setValue(s.delayMs);
    setText(c.Textfile, s.outputPath);
    showEncoding(c, s.encoding);
    showSourceColumn(c, s.sourceColumn);
    showEscapeFormulas(c, s.escapeFormulas);  // after the encoding, which it may follow
    showOnlyNew(c, {s.onlyNew, s.stopAtKnown, s.recordKey});
    showCheckValue(c.Check1, checkValueOf(s, kMonitorBox));
    showCheckValue(c.Check2, checkValueOf(s, kLinkModeBox));
}

// Asks the session to close when the window closes or goes away; showing it again takes that back.
class WindowCloseWatch : public QObject {
public:
    WindowCloseWatch(CollectionSession& session, QWidget* window) : QObject(&session), m_session(session)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { m_session.setClosing(true); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            m_session.setClosing(true);
        else if (event->type() == QEvent::Show)
            m_session.setClosing(false);
        return QObject::eventFilter(watched, event);
    }

private:
    CollectionSession& m_session;
};

}  // namespace

CheckValue checkValueShownIn(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return CheckValue::Checked;
    case Qt::PartiallyChecked:
        return CheckValue::Greyed;
    case Qt::Unchecked:
        break;
    }
    return CheckValue::Clear;
}

QStringList addressEntries(const QComboBox* combo)
{
    QStringList entries;
    entries.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        entries.append(combo->itemText(i));
    return entries;
}

QStringList fieldEntries(const QListWidget* list)
{
    QStringList entries;
    entries.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

void setOptionChecked(QRadioButton* option, bool checked)
{
    if (option->isChecked() == checked)
        return;
    if (checked) {
        option->setChecked(true);
        return;
    }
    QButtonGroup* group = option->group();
    const bool groupExclusive = group && group->exclusive();
    const bool autoExclusive = option->autoExclusive();
    if (group)
        group->setExclusive(false);
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(autoExclusive);
    if (group)
        group->setExclusive(groupExclusive);
}

void bindRunToWindow(CollectionSession& session, QCheckBox* checkAuto, QLabel* status, Dialogs& dialogs)
{
    session.setRunning(checkAuto->isChecked());
    // Each side changes the other only when they differ, so neither echoes back.
    QObject::connect(checkAuto, &QCheckBox::toggled, &session, &CollectionSession::setRunning);
    QObject::connect(&session, &CollectionSession::runningChanged, checkAuto, [checkAuto](bool on) {
        if (checkAuto->isChecked() != on)
            checkAuto->setChecked(on);
    });
    QObject::connect(&session, &CollectionSession::runEnded, checkAuto, [&dialogs, status](const RunEnd& end) {
        if (end.weight == RunEnd::Weight::Notice)
            dialogs.inform(end.message, noticeTitle());
        else if (!end.message.isEmpty())
            status->setText(end.message);
    });
    QObject::connect(&session, &CollectionSession::outcomeTold, checkAuto, [&dialogs](const RunEnd& end) {
        if (end.weight == RunEnd::Weight::Notice)
            dialogs.inform(end.message, noticeTitle());
    });
}

void bindSettingsToWindow(CollectionSession& session, const MainControls& controls)
{
    struct State {
        // While the session's settings are being shown, the controls' change signals are the
        // session's own values coming back (and, between two controls, a mix of old and new).
        bool showing = false;
        // While a control's edit is being taken, the change is the controls' own: nothing to show.
        bool taking = false;
        // The window deletes its controls one by one, and lists reset their models on the
        // way out: from the first one on, nothing of the window is read or written.
        bool windowGoing = false;
    };
    auto state = std::make_shared<State>();
    const MainControls c = controls;
    session.setSettings(settingsShownIn(c, session.settings()));

    // Each control's edit changes its own part of the settings.
    using Edit = std::function<void(CollectionSettings&)>;
    auto edit = [&session, state](const Edit& change) {
        if (state->showing || state->windowGoing)
            return;
        state->taking = true;
        session.editSettings(change);
        state->taking = false;
    };

    const QList<QWidget*> bound = {c.ComboUrl, c.List1,       c.CheckType,   c.Check1,      c.Check2,
                                   c.OptionNext[0], c.OptionNext[1], c.TextNext, c.TextPage[0], c.TextPage[1],
                                   c.Textfile,  c.HScroll1};
    for (QWidget* control : bound)
        QObject::connect(control, &QObject::destroyed, &session, [state] { state->windowGoing = true; });

    // Entries listed in an empty box make the first one current for a moment, which the
    // listing takes back with the box's signals blocked: a change of entries takes only the
    // entries. A change of the current entry that stays is signalled by the box itself.
    auto takeEntries = [c, edit] { edit([c](CollectionSettings& s) { s.addresses.entries = addressEntries(c.ComboUrl); }); };
    auto takeAddresses = [c, edit] {
        edit([c](CollectionSettings& s) {
            s.addresses = {addressEntries(c.ComboUrl), c.ComboUrl->currentIndex(), c.ComboUrl->currentText()};
        });
    };
    QAbstractItemModel* addresses = c.ComboUrl->model();
    QObject::connect(addresses, &QAbstractItemModel::rowsInserted, &session, takeEntries);
    QObject::connect(addresses, &QAbstractItemModel::rowsRemoved, &session, takeEntries);
    QObject::connect(addresses, &QAbstractItemModel::dataChanged, &session, takeEntries);
    QObject::connect(addresses, &QAbstractItemModel::modelReset, &session, takeEntries);
    QObject::connect(c.ComboUrl, &QComboBox::currentIndexChanged, &session, takeAddresses);
    QObject::connect(c.ComboUrl, &QComboBox::currentTextChanged, &session, takeAddresses);

    auto takeFields = [c, edit] { edit([c](CollectionSettings& s) { s.fields = fieldEntries(c.List1); }); };
    QAbstractItemModel* fields = c.List1->model();
    QObject::connect(fields, &QAbstractItemModel::rowsInserted, &session, takeFields);
    QObject::connect(fields, &QAbstractItemModel::rowsRemoved, &session, takeFields);
    QObject::connect(fields, &QAbstractItemModel::rowsMoved, &session, takeFields);
    QObject::connect(fields, &QAbstractItemModel::dataChanged, &session, takeFields);
    QObject::connect(fields, &QAbstractItemModel::modelReset, &session, [fields, state, takeFields] {
        // A list being destroyed is no list any more by the time it deletes its model.
        if (!qobject_cast<QListWidget*>(fields->parent()))
            state->windowGoing = true;
        takeFields();
    });

    // stateChanged, not toggled: a box that goes from ticked to greyed stays "checked".
    const auto bindBox = [&session, edit](QCheckBox* box, const SettingsBox& setting) {
        QObject::connect(box, &QCheckBox::stateChanged, &session, [box, setting, edit] {
            edit([box, setting](CollectionSettings& s) { setCheckValue(s, setting, checkValueShownIn(box)); });
        });
    };
    bindBox(c.CheckType, kFormatBox);
    bindBox(c.Check1, kMonitorBox);
    bindBox(c.Check2, kLinkModeBox);
    for (QRadioButton* option : c.OptionNext) {
        QObject::connect(option, &QRadioButton::toggled, &session, [c, edit] {
            edit([c](CollectionSettings& s) { s.road = roadShownIn(c); });
        });
    }
    const auto bindText = [&session, edit](QLineEdit* control, QString CollectionSettings::*setting) {
        QObject::connect(control, &QLineEdit::textChanged, &session, [edit, setting](const QString& text) {
            edit([&text, setting](CollectionSettings& s) { s.*setting = text; });
        });
    };
    bindText(c.TextNext, &CollectionSettings::keyword);
    bindText(c.TextPage[0], &CollectionSettings::firstPage);
    bindText(c.TextPage[1], &CollectionSettings::lastPage);
    bindText(c.Textfile, &CollectionSettings::outputPath);
    QObject::connect(c.HScroll1, &QScrollBar::valueChanged, &session,
                     [edit](int delay) { edit([delay](CollectionSettings& s) { s.delayMs = delay; }); });
    for (QAction* item : {c.menuEncoding[0], c.menuEncoding[1], c.menuSourceColumn}) {
        if (!item)
            continue;
        QObject::connect(item, &QAction::toggled, &session, [c, edit, state] {
            edit([c](CollectionSettings& s) {
                s.encoding = chosenEncoding(c);
                s.sourceColumn = chosenSourceColumn(c);
            });
            // An escape that follows the encoding shows the new one's.
            if (!state->windowGoing)
                showEscapeFormulas(c, chosenEscapeFormulas(c));
        });
    }
    if (c.menuEscapeFormulas) {
        // triggered, not toggled: only a click makes a choice; showing one checks the item too.
        QObject::connect(c.menuEscapeFormulas, &QAction::triggered, &session, [c, edit] {
            takeEscapeFormulasClick(c);
            edit([c](CollectionSettings& s) { s.escapeFormulas = chosenEscapeFormulas(c); });
        });
    }
    if (c.menuOnlyNew) {
        const auto onlyNewEdited = [c, edit] {
            edit([c](CollectionSettings& s) { takeOnlyNew(s, chosenOnlyNew(c)); });
        };
        QObject::connect(c.menuOnlyNew, &QAction::toggled, &session, onlyNewEdited);
        QObject::connect(c.menuStopAtKnown, &QAction::toggled, &session, onlyNewEdited);
        QObject::connect(c.menuRecordKey, &QAction::changed, &session, onlyNewEdited);
    }

    QObject::connect(&session, &CollectionSession::settingsChanged, c.List1,
                     [&session, c, state](const CollectionSettings& s) {
                         if (state->windowGoing || state->taking)
                             return;
                         state->showing = true;
                         showSettings(c, s);
                         state->showing = false;
                         // What a control cannot show is what it shows (a delay out of range).
                         session.setSettings(settingsShownIn(c, s));
                     });
}

void bindStatusToWindow(CollectionSession& session, QLabel* status, QLabel* progress, QPlainTextEdit* editArea)
{
    QObject::connect(&session, &CollectionSession::resultShown, editArea,
                     [editArea](const QString& text) { setEditText(editArea, text); });
    QObject::connect(&session, &CollectionSession::statusReported, status, &QLabel::setText);
    QObject::connect(&session, &CollectionSession::progressReported, progress, &QLabel::setText);
}

void closeSessionWithWindow(CollectionSession& session, QWidget* window)
{
    new WindowCloseWatch(session, window);
}

void bindSessionToWindow(CollectionSession& session, const MainControls& controls, Dialogs& dialogs)
{
    closeSessionWithWindow(session, controls.window);
    bindSettingsToWindow(session, controls);
    bindRunToWindow(session, controls.CheckAuto, controls.LabelBar[2], dialogs);
    bindStatusToWindow(session, controls.LabelBar[2], controls.LabelBar[1], controls.Text1);
}

}  // namespace vintrel
