/*
 * Chooses the action reported for a text drop from the Ctrl key and the actions the source allows.
 */
#include "ui/dropeffect.h"

namespace vintrel {

Qt::DropAction TextDropEffect(Qt::KeyboardModifiers modifiers, Qt::DropActions possible)
{
    const Qt::DropAction wanted = modifiers.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    // The wanted action stands if it is allowed, or if copy is not allowed either; with no Ctrl
    // and only CopyAction allowed, the result is copy.
    if (possible.testFlag(wanted) || !possible.testFlag(Qt::CopyAction))
        return wanted;
    return Qt::CopyAction;
}

}  // namespace vintrel
