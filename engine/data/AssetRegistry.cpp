// Registered data asset types; see AssetRegistry.h.
#include "engine/data/AssetRegistry.h"

#include <map>

namespace eng {
namespace {
// Maps asset type names to type descriptions and back, through two tables that Add fills together.
// Only the address of a TypeDesc is kept, so it must outlive its use here.
struct Tables {
    std::map<std::string, const TypeDesc*> byName;
    std::map<const TypeDesc*, std::string> names;
};
Tables& T() {
    // Built on the first call, so Add also works during static initialisation.
    static Tables t;
    return t;
}
}  // namespace

namespace AssetRegistry {
void Add(const std::string& name, const TypeDesc& type) {
    T().byName[name] = &type;
    T().names[&type] = name;
}
const TypeDesc* Find(const std::string& name) {
    auto it = T().byName.find(name);
    return it == T().byName.end() ? nullptr : it->second;
}
std::string NameOf(const TypeDesc& type) {
    auto it = T().names.find(&type);
    return it == T().names.end() ? type.name : it->second;
}
std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& [n, t] : T().byName) out.push_back(n);
    return out;
}
}  // namespace AssetRegistry

}  // namespace eng
