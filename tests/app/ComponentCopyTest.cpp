// Copying a component (what instantiating a template or a live object does) keeps
// every field its type declares, for every registered component type: each field
// is set to a value other than its default, the component is copied through the
// registry, and the copy must read the same. A hand-written copy constructor that
// forgets a field fails here.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/RegisterGame.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {

// Takes what the fields read and ignores the rest: references and assets are left
// unset (the remapping of references has tests of its own).
struct QuietContext : eng::ReadContext {
    void Fault(const std::string&, const std::string&) override {}
    void Warn(const std::string&, const std::string&) override {}
    void DeferRef(const nlohmann::json&, const std::string&, const std::string&,
                  std::function<bool(eng::Object*)>) override {}
    std::shared_ptr<const void> LoadAsset(const std::string&, const std::string&, const eng::TypeDesc&) override {
        return nullptr;
    }
    void CheckAssetFile(const std::string&, const std::string&) override {}
};

// A value of the same shape as `v` that differs from it, or null when the shape
// has no such plain value (references, records, lists, curves).
nlohmann::json Other(const nlohmann::json& v) {
    if (v.is_boolean()) return !v.get<bool>();
    if (v.is_number_unsigned()) return v.get<uint64_t>() + 1;
    if (v.is_number_integer()) return v.get<int64_t>() + 1;
    if (v.is_number_float()) return v.get<double>() + 0.5;
    if (v.is_string()) return v.get<std::string>() + "x";
    if (v.is_array() && !v.empty()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) {
            if (!e.is_number()) return nullptr;
            out.push_back(e.get<double>() + 0.25);
        }
        return out;
    }
    return nullptr;
}

TEST(ComponentCopy, EveryRegisteredComponentKeepsEveryDeclaredField) {
    eng::Log::SetEcho(false);
    RegisterGameTypes();
    eng::World world;
    world.MakeCurrent();
    QuietContext ctx;
    int types = 0, fieldsSet = 0;
    std::vector<std::string> notCopyable;
    for (const std::string& name : eng::ComponentRegistry::Names()) {
        const eng::ComponentType* type = eng::ComponentRegistry::Find(name);
        ASSERT_TRUE(type) << name;
        if (!type->create) continue;  // abstract bases
        if (!type->clone) {
            notCopyable.push_back(name);
            continue;
        }
        ++types;
        std::unique_ptr<eng::Component> original(type->create());
        void* self = type->self(original.get());
        for (const eng::FieldInfo& f : type->fields->fields) {
            if (!f.write || !f.read) continue;
            nlohmann::json before = eng::WriteField(f, self);
            nlohmann::json other = Other(before);
            if (other.is_null()) continue;
            f.read(f.access(self), other, ctx, "/" + f.name);
            if (eng::WriteField(f, self) != before) ++fieldsSet;
        }
        std::unique_ptr<eng::Component> copy(type->clone(*original));
        void* copied = type->self(copy.get());
        for (const eng::FieldInfo& f : type->fields->fields) {
            if (!f.write) continue;
            EXPECT_EQ(eng::WriteField(f, copied), eng::WriteField(f, self)) << name << "." << f.name << " is not copied";
        }
    }
    EXPECT_TRUE(notCopyable.empty()) << "cannot be instantiated from a template: "
                                     << ::testing::PrintToString(notCopyable);
    // The check is only as good as the fields it could set.
    EXPECT_GT(types, 60);
    EXPECT_GT(fieldsSet, 300);
    std::printf("%d component types, %d fields set and compared after a copy\n", types, fieldsSet);
}

}  // namespace
