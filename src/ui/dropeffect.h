// The drop effect every text drop of the window reports back to the drag source.
#pragma once

#include <Qt>

namespace vintrel {

// Copy when Ctrl is held, move otherwise. A source that cannot give up its text (a page's
// selection) allows only a copy; reporting a move to it would be a lie, so it is told the
// action it allows.
Qt::DropAction TextDropEffect(Qt::KeyboardModifiers modifiers, Qt::DropActions possible);

}  // namespace vintrel
