// See KTQ_SaveKeys.h.
#include "core/KTQ_SaveKeys.h"

#include <cassert>

#include "kits/save/SaveStore.h"

// The four Load functions build their store key here. A non-null suffix makes the key composed, so
// "LEVEL" with index 4 and "_FIRST" gives LEVEL4_FIRST; a plain key ignores the index.
std::string KTQ_SaveKey::Key(int index) const {
    if (!Composed()) return name;
    return std::string(name) + std::to_string(index) + suffix;
}

int32_t KTQ_SaveKey::LoadInt(kit::SaveStore& store, int index) const {
    assert(type == KTQ_SaveType::Int);
    // The default is a function, called on every read, even when the key is stored.
    return store.LoadInt(Key(index), intDefault());
}

bool KTQ_SaveKey::LoadBool(kit::SaveStore& store, int index) const {
    assert(type == KTQ_SaveType::Bool);
    return store.LoadBool(Key(index), boolDefault);
}

float KTQ_SaveKey::LoadFloat(kit::SaveStore& store, int index) const {
    assert(type == KTQ_SaveType::Float);
    return store.LoadFloat(Key(index), floatDefault);
}

std::string KTQ_SaveKey::LoadString(kit::SaveStore& store, int index) const {
    assert(type == KTQ_SaveType::String);
    return store.LoadString(Key(index), "");
}
