/*
 * Connects the window's buttons to the commands made for the run. Each null command is skipped, so
 * its button stays connected to nothing. RightButtonPress is an event filter that runs an action
 * on a right press on one widget and consumes that press. When harvesting is present, CommandLink
 * also gets a right-button clear, and TextNext gets a text-drop filter that sets its text.
 */
#include "app/commandbuttons.h"

#include "capture/capturecommand.h"
#include "capture/outputfile.h"
#include "collecting/runcommands.h"
#include "paging/linkharvester.h"
#include "paging/pageturner.h"
#include "ui/dropfilter.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>
#include <utility>

namespace vintrel {

namespace {

// Runs an action on a press of the right button on one widget, and takes the press.
class RightButtonPress : public QObject {
public:
    RightButtonPress(QWidget* widget, std::function<void()> action, QObject* parent)
        : QObject(parent), m_widget(widget), m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only presses on the watched widget count, so the filter ignores any other object it may
        // see.
        if (watched == m_widget && event->type() == QEvent::MouseButtonPress
            && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            m_action();
            // Consuming the press keeps the button from handling it as well.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    std::function<void()> m_action;
};

}  // namespace

void hookCollectingButtons(const MainControls& controls, const RunCommands& commands, QObject* owner)
{
    if (commands.capture)
        QObject::connect(controls.CommandTiqu, &QPushButton::clicked, commands.capture, &CaptureCommand::run);
    if (commands.output)
        QObject::connect(controls.CommandSave, &QPushButton::clicked, commands.output,
                         [output = commands.output, editArea = controls.Text1] { output->save(editText(editArea)); });
    if (commands.pageTurner)
        QObject::connect(controls.CommandNext, &QPushButton::clicked, commands.pageTurner, &PageTurner::run);
    if (LinkHarvester* harvester = commands.harvester) {
        QObject::connect(controls.CommandLink, &QPushButton::clicked, harvester, &LinkHarvester::run);
        // The filter is a child of the harvester, so it is destroyed together with it.
        new RightButtonPress(controls.CommandLink, [harvester] { harvester->clear(); }, harvester);
        controls.TextNext->setAcceptDrops(true);
        // Only text drops are accepted here; the filter is kept by owner.
        auto* keywordDrops = new DropFilter(DropFilter::Takes::Text, owner);
        keywordDrops->watch(controls.TextNext);
        QObject::connect(keywordDrops, &DropFilter::textDropped, controls.TextNext, &QLineEdit::setText);
    }
}

}  // namespace vintrel
