// Field readers shared by every described type; see Reflect.h.
#include "engine/Reflect.h"

#include <algorithm>

#include <cxxabi.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace eng {

// Moves designer values between JSON and C++ objects, driven by the field list in a TypeDesc.
// ReadRecord matches JSON keys to fields and hands each value to that field's reader, which may
// come back here for nested records; WriteRecord and WriteField go the other way. Bad input is
// reported to the ReadContext with its pointer and the walk goes on, so one load can list many
// faults. RemapRecord redirects references after a template is copied, through a RemapTable that
// must be filled, then sealed, then searched. The json_io functions keep the full JSON library out
// of the field traits.
std::string DemangledName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : t.name();
    // The demangler allocates with malloc, so its buffer is released with free once the text has
    // been copied into s; free accepts the null of a failed call, where s holds the raw name.
    std::free(d);
    // Our own namespaces are not part of the names designers write.
    for (const char* ns : {"eng::", "kit::"})
        if (s.rfind(ns, 0) == 0) s = s.substr(std::char_traits<char>::length(ns));
    return s;
}

std::string KindName(const std::type_info& t) { return DemangledName(t); }

// Keys absent from the JSON leave their fields untouched, which is how member initialisers act as
// defaults. Only keys that are present reach a reader, even when their value is null.
void ReadRecord(const TypeDesc& desc, void* obj, const nlohmann::json& value, ReadContext& ctx,
                const std::string& pointer) {
    if (!value.is_object()) {
        ctx.Fault(pointer, "an object (" + desc.name + ")");
        return;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        std::string p = pointer + "/" + key;
        const FieldInfo* f = desc.Find(key);
        if (!f) {
            // An unknown key is a warning, not a fault, and the remaining keys are still read.
            ctx.Warn(p, "unknown field '" + key + "' of " + desc.name + " (ignored)");
            continue;
        }
        f->read(f->access(obj), it.value(), ctx, p);
    }
}

// Starts from an empty object so that a type without fields gives {} and not null. The const_cast
// is needed because access serves readers too and takes a mutable pointer; write receives the
// field as const.
void WriteRecord(const TypeDesc& desc, const void* obj, nlohmann::json& out) {
    out = nlohmann::json::object();
    for (auto& f : desc.fields) f.write(f.access(const_cast<void*>(obj)), out[f.name]);
}

nlohmann::json WriteField(const FieldInfo& f, void* obj) {
    nlohmann::json j;
    f.write(f.access(obj), j);
    return j;
}

namespace json_io {

bool IsNull(const nlohmann::json& j) { return j.is_null(); }
bool IsArray(const nlohmann::json& j) { return j.is_array(); }
size_t Size(const nlohmann::json& j) { return j.size(); }
// The index is not checked, so callers must stay below Size, as the vector reader's loop does.
const nlohmann::json& Item(const nlohmann::json& j, size_t i) { return j[i]; }
bool GetString(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

void ReadBool(bool* f, const nlohmann::json& j, ReadContext& ctx, const std::string& p) {
    if (j.is_boolean())
        *f = j.get<bool>();
    else
        ctx.Fault(p, "a boolean (true or false)");
}

// Writes to out only on success, so the caller's field keeps its value after a fault. Bounds are
// inclusive.
bool ReadInteger(long long& out, long long lo, long long hi, const std::type_info* enumType, const nlohmann::json& j,
                 ReadContext& ctx, const std::string& p) {
    // Built only when a fault is raised. For an enum whose last value is 2 it gives "an integer
    // from 0 to 2" and the enum's name.
    auto range = [&] {
        if (enumType) return "an integer from 0 to " + std::to_string(hi) + " (a " + KindName(*enumType) + ")";
        return std::string("an integer in range");
    };
    // Must come before the signed branch, which also matches unsigned values: 18446744073709551615
    // read as long long would become -1 and could pass the range check.
    if (j.is_number_unsigned() &&
        j.get<unsigned long long>() > (unsigned long long)std::numeric_limits<long long>::max()) {
        ctx.Fault(p, range());
    } else if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v >= lo && v <= hi) {
            out = v;
            return true;
        }
        ctx.Fault(p, range());
    } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
        // Out of range a float-to-integer conversion has no defined result.
        double d = j.get<double>();
        // As d is whole, d < hi + 1 means d <= hi: with hi 2, 2.0 passes and 3.0 faults. When hi
        // is the largest long long, double(hi) already rounds up to 2^63, and the strict
        // comparison keeps that value away from the cast.
        if (d >= double(lo) && d < double(hi) + 1.0) {
            out = static_cast<long long>(d);
            return true;
        }
        ctx.Fault(p, range());
    } else {
        // Reached by non-numbers and by fractions such as 2.5, which are refused and not rounded.
        ctx.Fault(p, "an integer");
    }
    return false;
}

bool ReadNumber(double& out, const nlohmann::json& j, ReadContext& ctx, const std::string& p) {
    if (!j.is_number()) {
        ctx.Fault(p, "a number");
        return false;
    }
    out = j.get<double>();
    return true;
}

void SetNull(nlohmann::json& out) { out = nullptr; }
void SetBool(nlohmann::json& out, bool v) { out = v; }
void SetInteger(nlohmann::json& out, long long v) { out = v; }
void SetUnsigned(nlohmann::json& out, unsigned long long v) { out = v; }
void SetNumber(nlohmann::json& out, double v) { out = v; }
void SetString(nlohmann::json& out, const std::string& v) { out = v; }
// Each float is widened to the JSON library's double, so 0.1f shows as about 0.10000000149.
void SetFloats(nlohmann::json& out, const float* v, int n) {
    out = nlohmann::json::array();
    for (int i = 0; i < n; ++i) out.push_back(v[i]);
}
void SetArray(nlohmann::json& out) { out = nlohmann::json::array(); }
// The returned reference lasts only until the next Append, which may move the array's storage;
// fill each item before adding another.
nlohmann::json& Append(nlohmann::json& array) {
    array.push_back(nullptr);
    return array.back();
}

void ReadArgument(const nlohmann::json& j, bool& out) { out = j.is_boolean() && j.get<bool>(); }
// Accepts floats too, dropping the fraction: 2.7 calls the operation with 2. A mismatch gives 0
// without a fault.
void ReadArgument(const nlohmann::json& j, int& out) { out = j.is_number() ? j.get<int>() : 0; }
void ReadArgument(const nlohmann::json& j, float& out) { out = j.is_number() ? j.get<float>() : 0.f; }
void ReadArgument(const nlohmann::json& j, double& out) { out = j.is_number() ? j.get<double>() : 0.0; }
void ReadArgument(const nlohmann::json& j, std::string& out) { out = j.is_string() ? j.get<std::string>() : ""; }

}  // namespace json_io

void FieldTraits<std::string>::Read(std::string* f, const nlohmann::json& j, ReadContext& ctx, const std::string& p) {
    if (j.is_string())
        *f = j.get<std::string>();
    else
        ctx.Fault(p, "a string");
}

// Null and "" both mean no asset and skip the file check. Otherwise the path is stored before the
// check, so it stays in the field even if the file is reported missing.
void FieldTraits<AssetPath>::Read(AssetPath* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
    if (j.is_null()) {
        f->path.clear();
        return;
    }
    if (!j.is_string()) {
        c.Fault(p, "an asset path (string)");
        return;
    }
    f->path = j.get<std::string>();
    if (!f->path.empty()) c.CheckAssetFile(f->path, p);
}

void RemapTable::Seal() {
    // By address: only looked up, never walked, so the order shows nowhere.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
}

// Binary search, valid only on sealed pairs. On nullptr the reference remapper leaves the
// reference as it was, so links to objects outside the copied tree survive.
Object* RemapTable::Find(const Object* from) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), from,
                               [](const auto& p, const Object* key) { return std::less<>()(p.first, key); });
    return it != pairs.end() && it->first == from ? it->second : nullptr;
}

void RemapRecord(const TypeDesc& desc, void* obj, const RemapTable& table) {
    // Fields that cannot hold references have a null remap; nested records come back through this
    // function.
    for (auto& f : desc.fields)
        if (f.remap) f.remap(f.access(obj), table);
}

// Fills out as it goes, so a bad third element leaves the first two written. Callers read into a
// local array and assign the field only on true.
bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx, const std::string& p, const char* what) {
    if (!j.is_array() || int(j.size()) != n) {
        ctx.Fault(p, what);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[size_t(i)].is_number()) {
            ctx.Fault(p + "/" + std::to_string(i), "a number");
            return false;
        }
        out[i] = j[size_t(i)].get<float>();
    }
    return true;
}

// Rotations are written as Euler degrees [x, y, z] (what designers read) or as a
// quaternion [x, y, z, w].
void FieldTraits<Quaternion>::Read(Quaternion* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
    // The length picks the form: four numbers are a quaternion, normalised before storing;
    // anything else must pass as three Euler angles or faults.
    if (j.is_array() && j.size() == 4) {
        float v[4];
        if (ReadFloats(j, v, 4, c, p, "[x, y, z, w]")) *f = Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
        return;
    }
    float v[3];
    if (ReadFloats(j, v, 3, c, p, "a rotation: Euler degrees [x, y, z] or a quaternion [x, y, z, w]"))
        *f = Quaternion::Euler(v[0], v[1], v[2]);
}

// Colours as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
void FieldTraits<Color>::Read(Color* f, const nlohmann::json& j, ReadContext& c, const std::string& p) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Checking the digits first means stoi below cannot throw on bad characters.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // For "#ff8000" the pairs at 1, 3 and 5 give 255, 128 and 0, so the colour is (1,
            // 0.502, 0) with alpha 1.
            auto hex = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
            *f = Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.f};
        } else {
            c.Fault(p, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
        }
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float v[3];
        if (ReadFloats(j, v, 3, c, p, "[r, g, b]")) *f = Color{v[0], v[1], v[2], 1};
        return;
    }
    float v[4];
    if (ReadFloats(j, v, 4, c, p, "a colour [r, g, b, a] or \"#rrggbb\"")) *f = Color{v[0], v[1], v[2], v[3]};
}

// Curves as a list of keys: [time, value] or [time, value, inTangent, outTangent].
void FieldTraits<AnimationCurve>::Read(AnimationCurve* f, const nlohmann::json& j, ReadContext& c,
                                       const std::string& p) {
    if (!j.is_array()) {
        c.Fault(p, "a curve: an array of keys [time, value(, inTangent, outTangent)]");
        return;
    }
    // Keys gather here so that a fault in any of them returns with the old curve intact.
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& k = j[i];
        std::string kp = p + "/" + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            c.Fault(kp, "a key [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        // The zeros serve as tangents when a key has only time and value.
        float v[4] = {0, 0, 0, 0};
        if (!ReadFloats(k, v, int(k.size()), c, kp, "numbers")) return;
        keys.push_back(Keyframe{v[0], v[1], v[2], v[3]});
    }
    *f = AnimationCurve(keys);
}

void FieldTraits<AnimationCurve>::Write(const AnimationCurve* f, nlohmann::json& out) {
    out = nlohmann::json::array();
    // Writes all four numbers even for keys given as two, a form that Read accepts back.
    for (auto& k : f->Keys()) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
}

}  // namespace eng
