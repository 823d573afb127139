// Dialogs that tests answer: information boxes are recorded, input boxes give the answers the
// test queued (the empty answer, as Cancel does, when none is left).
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

    QStringList answers;                     // taken from the front, one per input box
    QList<QPair<QString, QString>> asked;    // (prompt, title) of every input box
    QList<QPair<QString, QString>> informed; // (message, title) of every information box
    std::function<void(const QString&)> onInform;  // runs while the box would be open
};

}  // namespace vintrel
