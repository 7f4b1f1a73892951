// Data asset types by the name designers write in an asset file's "type"
// (a level definition, a shop weapon, a promotion list). Each layer registers its
// record types once at start-up, as it does its components; the loader then
// reads an asset file of that type on its own (the validator does).
// Depends on engine/Reflect.h.
#pragma once
#include <string>
#include <vector>

#include "engine/Reflect.h"

namespace eng {

namespace AssetRegistry {
void Add(const std::string& name, const TypeDesc& type);
template <class T>
void Add(const std::string& name) {
    Add(name, DescOf<T>());
}
const TypeDesc* Find(const std::string& name);
// The registered name of a record type, else its own (C++) name.
std::string NameOf(const TypeDesc& type);
std::vector<std::string> Names();
}  // namespace AssetRegistry

}  // namespace eng
