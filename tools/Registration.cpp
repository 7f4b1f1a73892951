// The game's component and data asset types for the tools, so that `ktq validate`
// knows every type the game knows (app/RegisterGame.h lists the layers).
// Depends on the layers' registration functions.
#include "tools/Commands.h"

#include "app/RegisterGame.h"

namespace ktq {

void RegisterGameTypes() {
    ::RegisterGameTypes();
}

}  // namespace ktq
