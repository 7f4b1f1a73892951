// Field readers shared by every described type; see Reflect.h.
#include "engine/Reflect.h"

#include <cxxabi.h>

#include <cstdlib>

namespace eng {

std::string DemangledName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && d) ? d : t.name();
    std::free(d);
    // Our own namespaces are not part of the names designers write.
    for (const char* ns : {"eng::", "kit::"})
        if (s.rfind(ns, 0) == 0) s = s.substr(std::char_traits<char>::length(ns));
    return s;
}

std::string KindName(const std::type_info& t) { return DemangledName(t); }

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
            ctx.Warn(p, "unknown field '" + key + "' of " + desc.name + " (ignored)");
            continue;
        }
        f->read(f->access(obj), it.value(), ctx, p);
    }
}

nlohmann::json WriteRecord(const TypeDesc& desc, const void* obj) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& f : desc.fields) j[f.name] = f.write(f.access(const_cast<void*>(obj)));
    return j;
}

void RemapRecord(const TypeDesc& desc, void* obj, const RemapTable& table) {
    for (auto& f : desc.fields)
        if (f.remap) f.remap(f.access(obj), table);
}

bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx, const std::string& p,
                const char* what) {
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
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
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
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& k = j[i];
        std::string kp = p + "/" + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
            c.Fault(kp, "a key [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        float v[4] = {0, 0, 0, 0};
        if (!ReadFloats(k, v, int(k.size()), c, kp, "numbers")) return;
        keys.push_back(Keyframe{v[0], v[1], v[2], v[3]});
    }
    *f = AnimationCurve(keys);
}

nlohmann::json FieldTraits<AnimationCurve>::Write(const AnimationCurve* f) {
    auto a = nlohmann::json::array();
    for (auto& k : f->Keys()) a.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return a;
}

}  // namespace eng
