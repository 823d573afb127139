#include "app/collectingwiring.h"

namespace vintrel {

void wireCollectingCommands(MainControls&, WindowVariables&, Dialogs&, QObject*)
{
    // The collecting commands are connected here as they are built.
}

}  // namespace vintrel
