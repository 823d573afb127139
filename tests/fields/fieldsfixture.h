// The controls the field list commands use, and dialogs that a test answers.
#pragma once

#include "ui/dialogs.h"
#include "ui/maincontrols.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace vintrel::test {

// One entry per askText call, kept in call order so a test can check each prompt, title and
// default it was shown.
struct AskedBox {
    QString prompt, title, defaultAnswer;
};

class AnsweringDialogs : public Dialogs {
public:
    QString askText(const QString& prompt, const QString& title, const QString& defaultAnswer) override
    {
        asked.push_back({prompt, title, defaultAnswer});
        // Queued answers are used front to back, one per call; once the queue runs dry, every
        // further call gets an empty QString instead of failing.
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    void inform(const QString& message, const QString& title) override { informed.push_back({message, title}); }
    bool confirm(const QString& question, const QString& title) override
    {
        questioned.push_back({question, title});
        // The && keeps takeFirst from running on an empty list, so each call uses up at most one
        // queued answer.
        return !confirmations.isEmpty() && confirmations.takeFirst();
    }

    QStringList answers;
    QList<bool> confirmations;  // 取消 when none is left
    QList<QPair<QString, QString>> questioned;
    QList<AskedBox> asked;
    QList<QPair<QString, QString>> informed;
};

struct FieldControls {
    FieldControls()
    {
        c.window = window.get();
        c.List1 = new QListWidget(window.get());
        c.List1->setSelectionMode(QAbstractItemView::SingleSelection);
        c.Text1 = new QPlainTextEdit(window.get());
        c.LabelBar[0] = new QLabel(window.get());
        c.mnjilu = new QMenu(window.get());
        // Slot 5 gets a separator instead of an action, so the menu holds actions 0 to 4 and 6 to
        // 7 around one separator; the suggestion tests append their own item after these eight.
        for (int i = 0; i < 8; ++i)
            c.menujilu[i] = i == 5 ? c.mnjilu->addSeparator() : c.mnjilu->addAction(QString::number(i));
    }

    void setEntries(const QStringList& entries)
    {
        c.List1->clear();
        c.List1->addItems(entries);
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < c.List1->count(); ++i)
            out << c.List1->item(i)->text();
        return out;
    }
    int selected() const
    {
        const auto items = c.List1->selectedItems();
        // Under SingleSelection at most one item is selected, so the first one gives the row, and
        // -1 means nothing is selected.
        return items.isEmpty() ? -1 : c.List1->row(items.first());
    }

    // Each widget the constructor creates has this widget as its parent, so the pointers stored in
    // c are valid only while window lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MainControls c;
};

}  // namespace vintrel::test
