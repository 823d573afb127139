// Dialogs that tests answer: information boxes are recorded, input boxes and question boxes give
// the answers the test queued (Cancel's answer when none is left).
#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

namespace vintrel {

class RecordingDialogs : public Dialogs {
public:
    QString askText(const QString& prompt, const QString& title, const QString& defaultAnswer) override;
    void inform(const QString& message, const QString& title) override;
    bool confirm(const QString& question, const QString& title) override;

    QStringList answers;                     // taken from the front, one per input box
    QList<QPair<QString, QString>> asked;    // (prompt, title) of every input box
    QList<QPair<QString, QString>> informed; // (message, title) of every information box
    std::function<void(const QString&)> onInform;  // runs while the box would be open
    QList<bool> confirmations;                 // taken from the front; 取消 when none is left
    QList<QPair<QString, QString>> questioned; // (question, title) of every question box
};

}  // namespace vintrel
