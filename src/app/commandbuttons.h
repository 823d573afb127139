// The window's buttons and what they run: 采集 captures, 保存 appends the result, 翻页 turns the
// page, 提取链接 harvests links (its right button forgets the list and the pattern), and a text
// dropped on the keyword box becomes the keyword. The commands themselves know no button.
#pragma once

class QObject;

namespace vintrel {

struct MainControls;
struct RunCommands;

// Hooks the buttons of the commands given: capture, output, pageTurner and harvester (a command
// left null keeps its button idle). owner keeps the filters made here.
void hookCollectingButtons(const MainControls& controls, const RunCommands& commands, QObject* owner);

}  // namespace vintrel
