// Creates the named controls and the two pop-up menus of a main window at their design places
// (twips), with their captions, tips and initial values, and fills MainControls with them.
#pragma once

class QWidget;

namespace vintrel {

struct MainControls;

// window: the top-level window, parent of every control. browserView: the browser's widget,
// placed and named here. Leaves controls.WebBrowser1 and controls.window to the caller.
void createMainControls(QWidget* window, QWidget* browserView, MainControls& controls);

}  // namespace vintrel
