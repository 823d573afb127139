// Input boxes and information boxes, behind an interface so that tests can answer them.
#pragma once

#include <QString>

class QWidget;

namespace vintrel {

// The title of every information box the program shows.
inline QString noticeTitle() { return QStringLiteral("提示"); }

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal input box; Cancel gives the empty answer.
    virtual QString askText(const QString& prompt, const QString& title, const QString& defaultAnswer) = 0;
    // A modal information box with one OK button. An empty title means the program's name.
    virtual void inform(const QString& message, const QString& title) = 0;
    // A modal question box with the buttons 确定 and 取消; true for 确定.
    virtual bool confirm(const QString& question, const QString& title) = 0;
};

// The real, modal Qt dialogs, parented to a window.
class ModalDialogs : public Dialogs {
public:
    explicit ModalDialogs(QWidget* parent) : m_parent(parent) {}
    QString askText(const QString& prompt, const QString& title, const QString& defaultAnswer) override;
    void inform(const QString& message, const QString& title) override;
    bool confirm(const QString& question, const QString& title) override;

private:
    QWidget* m_parent;
};

}  // namespace vintrel
