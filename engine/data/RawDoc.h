// Designer documents as written, indexed for checks that read what the game
// needs of its data without loading it into a world (the validator's rules run
// on these even where a component type is not known to this build).
// Depends on nlohmann/json and engine/data/DataFault.h.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataFault.h"

namespace eng {

enum class DocKind { BuildList, Scene, Template, Asset, Other };

struct RawObject;

struct RawComponent {
    std::string type;
    const nlohmann::json* value = nullptr;  // the component's JSON object
    std::string pointer;
    const RawObject* owner = nullptr;
    // The field's value, or nullptr when the data leaves it out.
    const nlohmann::json* Field(const std::string& name) const;
    std::string FieldPointer(const std::string& name) const { return pointer + "/" + PointerKey(name); }
};

struct RawObject {
    const nlohmann::json* value = nullptr;
    std::string pointer, id, name;
    const RawObject* parent = nullptr;
    std::vector<RawComponent> components;
    std::vector<const RawObject*> children;
    const RawComponent* Find(std::string_view type) const;
};

class RawDoc {
public:
    // Scenes index "/objects/..."; templates their root object; assets nothing.
    RawDoc(std::string file, DocKind kind, nlohmann::json root);
    RawDoc(const RawDoc&) = delete;
    RawDoc& operator=(const RawDoc&) = delete;

    const std::string file;
    const DocKind kind;
    const nlohmann::json root;

    // Every object of a scene or template, parents before children.
    const std::vector<std::unique_ptr<RawObject>>& Objects() const { return objects; }
    std::vector<const RawComponent*> Components(std::string_view type) const;
    const RawObject* FindId(const std::string& id) const;
    // A data asset's declared type ("" when it has none) and its fields (or nullptr).
    std::string AssetType() const;
    const nlohmann::json* AssetField(const std::string& name) const;

private:
    void Index(const nlohmann::json& j, const std::string& pointer, const RawObject* parent);
    std::vector<std::unique_ptr<RawObject>> objects;
};

// Small readers for rule code: tolerant of any value.
size_t ArrayCount(const nlohmann::json* v);      // 0 unless an array
size_t NonNullCount(const nlohmann::json* v);    // entries of an array that are not null
long long IntOr(const nlohmann::json* v, long long fallback);
bool BoolOr(const nlohmann::json* v, bool fallback);
bool IsSet(const nlohmann::json* v);             // present, not null, not ""

}  // namespace eng
