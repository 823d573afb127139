// The field list's own mouse and drop handling: a right press opens the menu "记录字段" without
// touching the selection; dropped text becomes one new entry, blanks trimmed at both ends and
// line breaks as CR LF (files dropped are no text and add nothing).
#pragma once

#include <QObject>
#include <Qt>

class QListWidget;
class QMenu;

namespace vintrel {

class FieldListEvents : public QObject {
    Q_OBJECT
public:
    // Watches list (and its viewport, where mouse and drop events arrive); menu is shown on a
    // right press. Both must outlive this object (make it a child of the window).
    FieldListEvents(QListWidget* list, QMenu* menu, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* m_list;
    QMenu* m_menu;
};

}  // namespace vintrel
