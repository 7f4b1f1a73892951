// See ComponentIndex.h.
#include "engine/ComponentIndex.h"

namespace eng {

const std::vector<GameObject*>& ComponentIndex::Objects() {
    // The made flag forces the first build, even if the world's counter still equals the initial
    // stamp 0.
    if (!objectsMade_ || objectsStamp_ != world_.structureChanges) {
        objects_ = world_.AllObjects();
        objectsStamp_ = world_.structureChanges;
        objectsMade_ = true;
    }
    return objects_;
}

}  // namespace eng
