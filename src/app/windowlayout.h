// Lays out the main window in twips when it or its lower pane changes size: the browser and
// the lower pane through WebSplitter, the field list and the edit area through FieldSplitter,
// and the three status cells directly. Works on the splitter's control interface, so a test
// can run it on controls that keep exact twips.
#pragma once

#include <array>

namespace vintrel {

class SplitterControl;
class clsSplitControls;

class WindowLayout {
public:
    struct Controls {
        SplitterControl* picture1 = nullptr;
        SplitterControl* list1 = nullptr;
        std::array<SplitterControl*, 3> labelBar{};
    };

    explicit WindowLayout(Controls controls) : m_controls(controls) {}

    // Null before start-up creates them and after shutdown releases them: the panes then stay
    // where they are and only the status cells are placed.
    void setSplitters(clsSplitControls* webSplitter, clsSplitControls* fieldSplitter);

    // The client area's new size, in twips. A step whose width or height comes out negative
    // (a very small window) is skipped; the other steps still run.
    void windowResized(float clientWidth, float clientHeight);
    // Picture1 changed size (a window resize or a drag of the bar above it).
    void lowerPaneResized();

private:
    void layoutBrowserAndLowerPane(float clientWidth, float clientHeight);
    void layoutStatusCells(float clientWidth, float clientHeight);

    Controls m_controls;
    clsSplitControls* m_webSplitter = nullptr;
    clsSplitControls* m_fieldSplitter = nullptr;
};

}  // namespace vintrel
