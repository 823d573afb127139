// The program's icon, compiled in from the PNGs rendered out of data/icons/vintrel.svg.
#pragma once

#include <QIcon>

namespace vintrel {

QIcon programIcon();

}  // namespace vintrel
