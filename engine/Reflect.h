// Designer fields of components and data records, declared once per type:
//
//   struct KTQ_Example : eng::Component {
//       int EnemyHealth = 100;                       // the default is the member's initialiser
//       eng::Ref<eng::GameObject> Target;
//       static void Describe(eng::Fields<KTQ_Example>& f) {
//           f.Add("EnemyHealth", &KTQ_Example::EnemyHealth);
//           f.Add("Target", &KTQ_Example::Target);
//       }
//   };
//
// The declarations drive the data loader (JSON -> fields, through ReadContext),
// the remapping of references when a template is instantiated, and the
// validator. A type without Describe has no designer fields.
//
// Only nlohmann's forward declarations are needed here: every header that
// declares a component includes this one, and the full JSON library is left to
// the .cpp files that build or read values. Field traits touch JSON through the
// small set of json_io functions below (defined in Reflect.cpp).
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

class GameObject;
class Component;
struct TypeDesc;

// Old object -> its copy, for references inside an instantiated template: pairs
// added while the copy is made, then sorted once for the look-ups. The world keeps
// one and clears it between instantiations, so its buffer is reused.
class RemapTable {
public:
    void Add(const Object* from, Object* to) { pairs.push_back({from, to}); }
    // After the last Add, before the first Find.
    void Seal();
    // The copy of `from`, or nullptr when it is not part of the copied tree.
    Object* Find(const Object* from) const;
    void Clear() { pairs.clear(); }

private:
    std::vector<std::pair<const Object*, Object*>> pairs;
};

// What the loader offers to field readers. `pointer` is the JSON pointer of the
// value, for messages.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // One line per fault; `expected` says what was expected there.
    virtual void Fault(const std::string& pointer, const std::string& expected) = 0;
    // A warning that does not stop the load (an unknown extra field).
    virtual void Warn(const std::string& pointer, const std::string& message) = 0;
    // A reference to an object (or a component on it) of the same document. The
    // loader resolves it after the whole document is read and calls `bind` with
    // the target; bind answers false when the target has the wrong type.
    virtual void DeferRef(const nlohmann::json& value, const std::string& pointer, const std::string& kind,
                          std::function<bool(Object* target)> bind) = 0;
    // A data asset (a record type with Describe) by path; shared read-only.
    virtual std::shared_ptr<const void> LoadAsset(const std::string& path, const std::string& pointer,
                                                  const TypeDesc& type) = 0;
    // A plain asset file (sprite, sound, mesh) by path: reports a missing file.
    virtual void CheckAssetFile(const std::string& path, const std::string& pointer) = 0;
};

struct FieldInfo {
    std::string name;
    std::string kind;                     // for messages: "int", "array of WaveSetup", ...
    std::function<void*(void*)> access;   // object -> the field
    void (*remap)(void* field, const RemapTable& table) = nullptr;
    void (*read)(void* field, const nlohmann::json& value, ReadContext& ctx, const std::string& pointer) = nullptr;
    void (*write)(const void* field, nlohmann::json& out) = nullptr;  // snapshot/trace view of the value
};

// The value of field `f` of `obj` as JSON (snapshots, traces, the bot's reading of scenes).
nlohmann::json WriteField(const FieldInfo& f, void* obj);

// An operation that scene data may wire to an event (a button's click...).
// Takes no argument or one int, float, bool or string argument.
struct MethodInfo {
    std::string name;
    std::string argKind;  // "" for none
    std::function<void(void* obj, const nlohmann::json& arg)> invoke;
};

struct TypeDesc {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const MethodInfo* FindMethod(const std::string& n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
    bool hasRefs = false;
    std::function<std::shared_ptr<void>()> create;  // records and assets: a default instance
    const FieldInfo* Find(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

// Plain asset files named by path (sprites, sounds, meshes).
struct AssetPath {
    std::string path;
    bool operator==(const AssetPath&) const = default;
    bool empty() const { return path.empty(); }
};

// A shared, read-only data asset (a level definition, a shop list...).
template <class T>
struct AssetRef {
    std::shared_ptr<const T> ptr;
    std::string path;
    const T* operator->() const { return ptr.get(); }
    const T& operator*() const { return *ptr; }
    const T* get() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class T>
struct Fields;

template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<Fields<T>&>()))>> : std::true_type {};

template <class T>
const TypeDesc& DescOf();

std::string KindName(const std::type_info& t);
void ReadRecord(const TypeDesc& desc, void* obj, const nlohmann::json& value, ReadContext& ctx,
                const std::string& pointer);
void WriteRecord(const TypeDesc& desc, const void* obj, nlohmann::json& out);
void RemapRecord(const TypeDesc& desc, void* obj, const RemapTable& table);

// An enum used as a designer field names its last value, found by argument-
// dependent lookup next to the enum (a free function in its namespace, or a friend
// in the class that holds it):
//     enum class PulseModes { EachFrame, FixedInterval, Manual };
//     friend constexpr PulseModes ReflectEnumLast(PulseModes) { return PulseModes::Manual; }
// The loader then takes 0 up to that value and refuses the rest, as it does for
// an int out of its range. An enum field without it does not compile.

// ---- JSON access for field traits (Reflect.cpp) ----
// What the traits need of a JSON value, as plain functions, so that the traits
// (instantiated in every file that describes or adds a component) need no more
// than the forward declaration of nlohmann::json.
namespace json_io {
bool IsNull(const nlohmann::json& j);
bool IsArray(const nlohmann::json& j);
size_t Size(const nlohmann::json& j);                                // of an array
const nlohmann::json& Item(const nlohmann::json& j, size_t i);      // of an array
// The string, or false when `j` is no string.
bool GetString(const nlohmann::json& j, std::string& out);

// A boolean into *f, else a fault.
void ReadBool(bool* f, const nlohmann::json& j, ReadContext& ctx, const std::string& p);
// An integer from lo to hi (a whole float counts) into `out`, else a fault and
// false. `enumType` names the enum the integer stands for (nullptr: a plain integer).
bool ReadInteger(long long& out, long long lo, long long hi, const std::type_info* enumType,
                 const nlohmann::json& j, ReadContext& ctx, const std::string& p);
// A number into `out`, else a fault and false.
bool ReadNumber(double& out, const nlohmann::json& j, ReadContext& ctx, const std::string& p);

void SetNull(nlohmann::json& out);
void SetBool(nlohmann::json& out, bool v);
void SetInteger(nlohmann::json& out, long long v);
void SetUnsigned(nlohmann::json& out, unsigned long long v);
void SetNumber(nlohmann::json& out, double v);
void SetString(nlohmann::json& out, const std::string& v);
void SetFloats(nlohmann::json& out, const float* v, int n);  // an array of n numbers
void SetArray(nlohmann::json& out);                          // an empty array
nlohmann::json& Append(nlohmann::json& array);               // a new null item at the end

// The argument of an operation called from an event: the value when it has the
// operation's type, else the type's default.
void ReadArgument(const nlohmann::json& j, bool& out);
void ReadArgument(const nlohmann::json& j, int& out);
void ReadArgument(const nlohmann::json& j, float& out);
void ReadArgument(const nlohmann::json& j, double& out);
void ReadArgument(const nlohmann::json& j, std::string& out);
}  // namespace json_io

// ---- field traits: how each member type is read, remapped and written ----
// Read(field, json, context, pointer) reports faults to the context; Write(field,
// out) sets `out` to the value's snapshot/trace view.
template <class M, class = void>
struct FieldTraits;

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> || std::is_enum_v<M>>> {
    static constexpr bool hasRefs = false;
    static std::string Kind() {
        if constexpr (std::is_same_v<M, bool>) return "bool";
        else if constexpr (std::is_enum_v<M>) return "enum (integer)";
        else if constexpr (std::is_integral_v<M>) return "int";
        else return "float";
    }
    static void Read(M* f, const nlohmann::json& j, ReadContext& ctx, const std::string& p) {
        if constexpr (std::is_same_v<M, bool>) {
            json_io::ReadBool(f, j, ctx, p);
        } else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>) {
            using L = std::conditional_t<std::is_enum_v<M>, int, M>;
            // An enum's values run from 0 to its last one, which the enum names next to
            // its declaration (see ReflectEnumLast above).
            long long lo = (long long)std::numeric_limits<L>::min(), hi = (long long)std::numeric_limits<L>::max();
            const std::type_info* enumType = nullptr;
            if constexpr (std::is_enum_v<M>) lo = 0, hi = (long long)ReflectEnumLast(M{}), enumType = &typeid(M);
            long long v = 0;
            if (json_io::ReadInteger(v, lo, hi, enumType, j, ctx, p)) *f = static_cast<M>(v);
        } else {
            double v = 0;
            if (json_io::ReadNumber(v, j, ctx, p)) *f = static_cast<M>(v);
        }
    }
    static void Write(const M* f, nlohmann::json& out) {
        if constexpr (std::is_same_v<M, bool>) json_io::SetBool(out, *f);
        else if constexpr (std::is_enum_v<M>) json_io::SetInteger(out, static_cast<int>(*f));
        else if constexpr (std::is_floating_point_v<M>) json_io::SetNumber(out, *f);
        else if constexpr (std::is_signed_v<M>) json_io::SetInteger(out, *f);
        else json_io::SetUnsigned(out, *f);
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "string"; }
    static void Read(std::string* f, const nlohmann::json& j, ReadContext& ctx, const std::string& p);
    static void Write(const std::string* f, nlohmann::json& out) { json_io::SetString(out, *f); }
};

// Fixed-size float tuples: Vector2, Vector3, Quaternion (as Euler degrees or x,y,z,w), Color.
bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx, const std::string& p,
                const char* what);

template <>
struct FieldTraits<Vector2> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "Vector2"; }
    static void Read(Vector2* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        float v[2];
        if (ReadFloats(j, v, 2, c, p, "an array of 2 numbers [x, y]")) *f = Vector2(v[0], v[1]);
    }
    static void Write(const Vector2* f, nlohmann::json& out) {
        const float v[] = {f->x, f->y};
        json_io::SetFloats(out, v, 2);
    }
};
template <>
struct FieldTraits<Vector3> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "Vector3"; }
    static void Read(Vector3* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        float v[3];
        if (ReadFloats(j, v, 3, c, p, "an array of 3 numbers [x, y, z]")) *f = Vector3(v[0], v[1], v[2]);
    }
    static void Write(const Vector3* f, nlohmann::json& out) {
        const float v[] = {f->x, f->y, f->z};
        json_io::SetFloats(out, v, 3);
    }
};
template <>
struct FieldTraits<Quaternion> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "rotation"; }
    static void Read(Quaternion* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Write(const Quaternion* f, nlohmann::json& out) {
        const float v[] = {f->x, f->y, f->z, f->w};
        json_io::SetFloats(out, v, 4);
    }
};
template <>
struct FieldTraits<Color> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "Color"; }
    static void Read(Color* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Write(const Color* f, nlohmann::json& out) {
        const float v[] = {f->r, f->g, f->b, f->a};
        json_io::SetFloats(out, v, 4);
    }
};
template <>
struct FieldTraits<AnimationCurve> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "AnimationCurve"; }
    static void Read(AnimationCurve* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Write(const AnimationCurve* f, nlohmann::json& out);
};
template <>
struct FieldTraits<AssetPath> {
    static constexpr bool hasRefs = false;
    static std::string Kind() { return "asset path"; }
    static void Read(AssetPath* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Write(const AssetPath* f, nlohmann::json& out) { json_io::SetString(out, f->path); }
};

template <class X>
struct FieldTraits<Ref<X>> {
    static constexpr bool hasRefs = true;
    static std::string Kind() { return "reference to " + KindName(typeid(X)); }
    static void Read(Ref<X>* f, const nlohmann::json& j, ReadContext& c, const std::string& p);
    static void Remap(Ref<X>* f, const RemapTable& t) {
        X* old = f->Get();
        if (!old) return;
        if (Object* copy = t.Find(static_cast<const Object*>(old))) *f = dynamic_cast<X*>(copy);
    }
    static void Write(const Ref<X>* f, nlohmann::json& out);
};

template <class X>
struct FieldTraits<AssetRef<X>> {
    static constexpr bool hasRefs = false;
    // By type name, not DescOf: a record may name its own type (no recursive init).
    static std::string Kind() { return "asset " + KindName(typeid(X)); }
    static void Read(AssetRef<X>* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        if (json_io::IsNull(j)) { *f = {}; return; }
        std::string path;
        if (!json_io::GetString(j, path)) { c.Fault(p, "an asset path (string) of a " + DescOf<X>().name); return; }
        auto a = c.LoadAsset(path, p, DescOf<X>());
        f->ptr = std::static_pointer_cast<const X>(a);
        f->path = path;
    }
    static void Write(const AssetRef<X>* f, nlohmann::json& out) { json_io::SetString(out, f->path); }
};

template <class X>
struct FieldTraits<std::vector<X>> {
    static constexpr bool hasRefs = FieldTraits<X>::hasRefs;
    static std::string Kind() { return "array of " + FieldTraits<X>::Kind(); }
    static void Read(std::vector<X>* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        if (!json_io::IsArray(j)) { c.Fault(p, Kind()); return; }
        size_t n = json_io::Size(j);
        f->clear();
        f->resize(n);
        for (size_t i = 0; i < n; ++i)
            FieldTraits<X>::Read(&(*f)[i], json_io::Item(j, i), c, p + "/" + std::to_string(i));
    }
    static void Remap(std::vector<X>* f, const RemapTable& t) {
        if constexpr (hasRefs)
            for (auto& x : *f) FieldTraits<X>::Remap(&x, t);
    }
    static void Write(const std::vector<X>* f, nlohmann::json& out) {
        json_io::SetArray(out);
        for (auto& x : *f) FieldTraits<X>::Write(&x, json_io::Append(out));
    }
};

// Records: plain structs with their own Describe (WaveSetup, Property...).
template <class X>
struct FieldTraits<X, std::enable_if_t<HasDescribe<X>::value && !std::is_base_of_v<Component, X>>> {
    static constexpr bool hasRefs = true;  // decided at run time by the record's fields
    static std::string Kind() { return KindName(typeid(X)); }
    static void Read(X* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
        ReadRecord(DescOf<X>(), f, j, c, p);
    }
    static void Remap(X* f, const RemapTable& t) { RemapRecord(DescOf<X>(), f, t); }
    static void Write(const X* f, nlohmann::json& out) { WriteRecord(DescOf<X>(), f, out); }
};

template <class T>
struct Fields {
    TypeDesc* desc;
    template <class C, class M>
    Fields& Add(const std::string& name, M C::*member) {
        FieldInfo fi;
        fi.name = name;
        fi.kind = FieldTraits<M>::Kind();
        fi.access = [member](void* o) -> void* { return &(static_cast<T*>(o)->*member); };
        fi.read = [](void* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
            FieldTraits<M>::Read(static_cast<M*>(f), j, c, p);
        };
        fi.write = [](const void* f, nlohmann::json& out) { FieldTraits<M>::Write(static_cast<const M*>(f), out); };
        if constexpr (FieldTraits<M>::hasRefs) {
            fi.remap = [](void* f, const RemapTable& t) { FieldTraits<M>::Remap(static_cast<M*>(f), t); };
            desc->hasRefs = true;
        }
        desc->fields.push_back(std::move(fi));
        return *this;
    }
    // Operations callable from events wired in scene data.
    template <class C>
    Fields& Method(const std::string& name, void (C::*fn)()) {
        desc->methods.push_back({name, "", [fn](void* o, const nlohmann::json&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    template <class C, class A>
    Fields& Method(const std::string& name, void (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        desc->methods.push_back({name, FieldTraits<Arg>::Kind(), [fn](void* o, const nlohmann::json& j) {
                                     Arg a{};
                                     json_io::ReadArgument(j, a);
                                     (static_cast<T*>(o)->*fn)(a);
                                 }});
        return *this;
    }
};

std::string DemangledName(const std::type_info& t);

template <class T>
const TypeDesc& DescOf() {
    static const TypeDesc d = [] {
        TypeDesc x;
        x.name = DemangledName(typeid(T));
        if constexpr (HasDescribe<T>::value) {
            Fields<T> f{&x};
            T::Describe(f);
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                      !std::is_base_of_v<Component, T>)
            x.create = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        return x;
    }();
    return d;
}

}  // namespace eng
