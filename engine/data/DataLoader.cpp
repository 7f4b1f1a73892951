// Scenes, templates and data assets from JSON into a world; see DataLoader.h and
// assets/README.md for the format. Each document is read in two passes: objects
// and field values first, then the references, so order in a file never matters.
#include "engine/data/DataLoader.h"

#include <nlohmann/json.hpp>
#include <set>

#include <string_view>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/data/AssetRegistry.h"

namespace eng {

using nlohmann::json;

// ---------------------------------------------------------------- JSON text

namespace {

// Finds the first key that one object of a document holds twice. A parse keeps only
// the last of them, so a designer's first value would vanish without a word.
class DuplicateKeyScan : public nlohmann::json_sax<json> {
public:
    std::string pointer, repeated;  // of the first duplicate found

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    // Value() runs before the new frame is pushed, because the object is itself an element of the
    // array around it and must advance that array's index.
    bool start_object(std::size_t) override {
        Value();
        frames.push_back({true, {}, {}, 0});
        return true;
    }
    bool key(string_t& k) override {
        Frame& f = frames.back();
        // Set before the duplicate test, so that Pointer() ends with the repeated key.
        f.key = k;
        if (!f.keys.insert(k).second) {
            repeated = k;
            pointer = Pointer();
            return false;  // stop: one line is enough to find it
        }
        return true;
    }
    bool end_object() override { return frames.pop_back(), true; }
    bool start_array(std::size_t) override {
        Value();
        // The index starts at -1 because Value() raises it before each element, which makes the
        // first one 0.
        frames.push_back({false, {}, {}, -1});
        return true;
    }
    bool end_array() override { return frames.pop_back(), true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // One frame per array or object still open, outermost first. Together they spell the place the
    // parser has reached.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;  // objects: the key of the value being read
        long index;       // arrays: the index of the value being read
    };
    bool Value() {
        if (!frames.empty() && !frames.back().object) ++frames.back().index;
        return true;
    }
    // Joins one step per open frame, escaped as PointerKey does. For {"objects": [{"id": 1, "id":
    // 2}]} the frames hold "objects", 0 and "id", which gives "/objects/0/id".
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : frames) {
            p += '/';
            if (!f.object) {
                p += std::to_string(f.index);
                continue;
            }
            for (char c : f.key) p += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return p;
    }
    std::vector<Frame> frames;
};

}  // namespace

// For callers that want one text: the pointer, when there is one, goes in front of the message.
bool ParseJsonDocument(const std::string& text, json& out, std::string& message) {
    std::string pointer;
    if (ParseJsonDocument(text, out, message, pointer)) return true;
    if (!pointer.empty()) message = pointer + ": " + message;
    return false;
}

// Checks syntax, then nesting depth, then repeated keys, and stops at the first that fails. On
// failure `out` is null and `message` is set; `pointer` is filled only for a repeated key, as a
// syntax message carries its line and column in its text.
bool ParseJsonDocument(const std::string& text, json& out, std::string& message, std::string& pointer) {
    pointer.clear();
    try {
        out = json::parse(text);
    } catch (const json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax
        // error while parsing value - invalid literal; last read: 'tru,'"
        std::string m = e.what();
        if (auto p = m.find("] "); m.rfind("[json.exception.", 0) == 0 && p != std::string::npos) m = m.substr(p + 2);
        if (m.rfind("parse error ", 0) == 0) m = "syntax error " + m.substr(12);
        // "syntax error while parsing object key - " says nothing the rest does not.
        if (auto p = m.find("syntax error while parsing "); p != std::string::npos)
            if (auto q = m.find(" - ", p); q != std::string::npos) m.erase(p, q + 3 - p);
        message = m;
        out = json();
        return false;
    } catch (const std::exception& e) {
        message = std::string("unreadable document: ") + e.what();
        out = json();
        return false;
    }
    // Deep nesting would make every later pass recurse too deep.
    std::vector<std::pair<const json*, int>> stack{{&out, 1}};
    // Walks with its own stack, since a recursive walk would run into the very depth it is there
    // to limit. The root counts as level 1, and only arrays and objects are measured.
    while (!stack.empty()) {
        auto [j, depth] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        if (depth > kMaxJsonDepth) {
            message = "the document nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            out = json();
            return false;
        }
        for (auto& c : *j) stack.push_back({&c, depth + 1});
    }
    // The built document holds just one value per key, so repeats can only be seen by running over
    // the text a second time.
    DuplicateKeyScan scan;
    if (!json::sax_parse(text, &scan) && !scan.repeated.empty()) {
        pointer = scan.pointer;
        message = "the key '" + scan.repeated + "' appears twice in one object (the later value would silently replace the earlier)";
        out = json();
        return false;
    }
    return true;
}

// Short text for the "found ..." end of a fault. Scalars are shown by value, arrays and objects
// only by kind and size.
std::string DescribeJson(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case json::value_t::string: {
            std::string s = v.get_ref<const std::string&>();
            if (s.size() > 40) {
                // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut does not split a
                // character. With a two-byte character at bytes 39 and 40, s[40] is a continuation
                // byte and the cut moves to 39.
                size_t cut = 40;
                while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
                s = s.substr(0, cut) + "...";
            }
            // dump adds the quotes and escapes. The replace handler matters because the default
            // one throws on invalid UTF-8, and that would lose the fault being described.
            return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
        }
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return v.dump();
        case json::value_t::object: return v.empty() ? "an empty object" : "an object";
        case json::value_t::array: return v.empty() ? "an empty array" : "an array of " + std::to_string(v.size());
        default: return "a value";
    }
}

namespace {

// Template roots per world, by source and path: each template is built once.
struct TemplateCache {
    explicit TemplateCache(World&) {}
    std::map<std::string, Ref<GameObject>> roots;
};

const char* const kRefForms = "\"#id\", \"#id/Child/Component\" or a template path";

// Finds a scene's top-level "name" while the parser checks the whole text, with
// no document built: what ParseJsonDocument accepts (syntax, nesting depth) and
// what the built document would hold as "name" (the last of repeated keys).
class SceneNameScan : public nlohmann::json_sax<json> {
public:
    bool rootIsObject = false;
    bool named = false;  // the last top-level "name" holds a string
    std::string name;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& s) override {
        // An empty string also counts as named here; SceneName tests for that itself.
        if (nameNext) {
            named = true;
            name = s;
        }
        nameNext = false;
        return true;
    }
    bool start_object(std::size_t) override {
        // depth is still 0 only for the outermost value, because Open() raises it afterwards.
        if (depth == 0) rootIsObject = true;
        return Open();
    }
    bool key(string_t& k) override {
        // Depth 1 is the inside of the root object, so the "name" of a scene's objects, which lie
        // deeper, is not taken.
        nameNext = depth == 1 && k == "name";
        return true;
    }
    bool end_object() override { return --depth, true; }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return --depth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Value() {
        // A later "name" that is not a string cancels an earlier string, just as the built
        // document would hold only the later value.
        if (nameNext) named = false;
        nameNext = false;
        return true;
    }
    // An array or object can itself be the value of "name", hence Value() first. Answering false
    // stops the parse at the same depth at which ParseJsonDocument refuses a document, the root
    // being level 1 in both.
    bool Open() {
        Value();
        return ++depth <= kMaxJsonDepth;
    }
    int depth = 0;
    bool nameNext = false;  // the next value is the one of a top-level "name"
};

}  // namespace

// ---------------------------------------------------------------- parsed once

PreparsedSource::PreparsedSource(std::shared_ptr<const AssetSource> source) : files(std::move(source)) {
    // Files that cannot be read or parsed are left out without a report. Parsed then answers
    // nullptr for them, and DataLoader::ReadParsed goes on to read the text and reports the fault
    // at that point.
    for (const std::string& path : files->List()) {
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
        std::string text, why, message;
        auto doc = std::make_shared<json>();
        if (files->Read(path, text, why) && ParseJsonDocument(text, *doc, message)) parsed[path] = std::move(doc);
    }
}

std::shared_ptr<const json> PreparsedSource::Parsed(const std::string& path) const {
    auto it = parsed.find(path);
    return it == parsed.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- one document

struct DataLoader::Doc : ReadContext {
    // A reference met in pass 1 and kept until Resolve. `kind` is the wording for messages, and
    // `bind` stores the target, answering false when it is of the wrong kind.
    struct Pending {
        json value;
        std::string pointer, kind;
        std::function<bool(Object*)> bind;
    };

    DataLoader& L;
    std::string file;
    const json* root;
    bool hasObjects;  // scenes and templates; data assets only name templates
    std::unordered_map<std::string, GameObject*> ids;
    // The pointer of the object that took each id, kept for the duplicate message.
    std::unordered_map<std::string, std::string> idWhere;
    std::vector<Pending> pending;
    // Objects made without a parent, so that DestroyMade can take the document's objects down
    // again.
    std::vector<GameObject*> roots;
    // Faults of this document alone. The loader's own count runs across documents until
    // ClearFaults, so it cannot tell whether this one succeeded.
    int errors = 0;

    Doc(DataLoader& l, std::string f, const json* r, bool objects)
        : L(l), file(std::move(f)), root(r), hasObjects(objects) {}

    // Raises this document's count, and through Report the loader's as well. A failed template or
    // asset that this document names also arrives here, which is how the failure spreads to
    // whatever uses it.
    void Fail(const std::string& pointer, const std::string& message) {
        ++errors;
        L.Report(file, pointer, message);
    }
    // Looks the value up again in the root document by its pointer. A value that is absent gives
    // "", so a missing "type" yields a message without a "found" part. Building a json_pointer
    // from malformed text throws, which also ends as "".
    std::string Found(const std::string& pointer) const {
        try {
            json::json_pointer jp(pointer);
            if (root->contains(jp)) return ", found " + DescribeJson(root->at(jp));
        } catch (const std::exception&) {
        }
        return "";
    }

    // ReadContext
    void Fault(const std::string& pointer, const std::string& expected) override {
        Fail(pointer, "expected " + expected + Found(pointer));
    }
    // Leaves `errors` alone, so a document with nothing but warnings still loads.
    void Warn(const std::string& pointer, const std::string& message) override {
        L.Report(file, pointer, message, true);
    }
    void DeferRef(const json& value, const std::string& pointer, const std::string& kind,
                  std::function<bool(Object*)> bind) override {
        pending.push_back({value, pointer, kind, std::move(bind)});
    }
    std::shared_ptr<const void> LoadAsset(const std::string& path, const std::string& pointer,
                                          const TypeDesc& type) override {
        // Passing this document along makes a failure show at the referring field and count
        // against this document too.
        return L.AssetFor(this, path, pointer, type);
    }
    // Checks only the path and that the file exists; the content is not read.
    void CheckAssetFile(const std::string& path, const std::string& pointer) override {
        std::string norm, why;
        if (!CheckAssetPath(path, norm, why)) Fail(pointer, "expected " + why);
        else if (!L.src->Exists(norm)) Fail(pointer, "missing asset file '" + norm + "'");
    }

    // ---- pass 1: objects, components, field values
    GameObject* ReadObject(const json& j, const std::string& p, Transform* parent);
    void ReadComponent(GameObject* go, const json& j, const std::string& p);
    // ---- pass 2: references
    Object* Lookup(const std::string& ref, const std::string& pointer);
    void Resolve();
    // Skips roots that are no longer alive, and clears the list so that a second call does
    // nothing.
    void DestroyMade() {
        for (GameObject* r : roots)
            if (r && r->IsAlive()) L.w->DestroyImmediate(r);
        roots.clear();
    }
};

// Answers nullptr only when `j` is not an object. Other faults are recorded and reading goes on,
// so one load can report many of them; callers therefore judge success by `errors` and not by the
// returned pointer.
GameObject* DataLoader::Doc::ReadObject(const json& j, const std::string& p, Transform* parent) {
    if (!j.is_object()) {
        Fail(p, "expected an object {\"id\", \"name\", \"components\", ...}, found " + DescribeJson(j));
        return nullptr;
    }
    // The name must be known before the loop, since CreateObject takes it. A string "name" wins
    // over "id": {"id": "door"} alone makes an object called "door", and with neither key it is
    // "GameObject".
    std::string name = "GameObject";
    if (auto it = j.find("id"); it != j.end() && it->is_string()) name = it->get<std::string>();
    if (auto it = j.find("name"); it != j.end()) {
        if (it->is_string()) name = it->get<std::string>();
        else Fault(p + "/name", "a string");
    }
    GameObject* go = L.w->CreateObject(name, parent);
    if (!parent) roots.push_back(go);
    // json keeps an object's keys sorted, so they arrive alphabetically and not in file order:
    // "active" is applied before "children" and "components" are made, "position" and "rotation"
    // after.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        std::string kp = p + "/" + PointerKey(key);
        if (key == "name") continue;
        if (key == "id") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
                Fault(kp, "a non-empty string id");
                continue;
            }
            const std::string& id = v.get_ref<const std::string&>();
            // Both characters have a meaning in references. With an id "a/b", "#a/b" would be read
            // as the child b of the object a. The id is not empty here, so id[0] exists.
            if (id.find('/') != std::string::npos || id[0] == '#') {
                Fail(kp, "expected an id without '/' and not starting with '#', found " + DescribeJson(v));
            } else if (auto seen = idWhere.find(id); seen != idWhere.end()) {
                // The first object keeps the id, and references go to it.
                Fail(kp, "duplicate id '" + id + "' (already used at " + seen->second + ")");
            } else {
                ids[id] = go;
                idWhere[id] = p;
            }
        } else if (key == "tag") {
            if (v.is_string()) go->tag = v.get<std::string>();
            else Fault(kp, "a string");
        } else if (key == "layer") {
            // Compared as long long before it is narrowed to int, so 4294967296 is refused and
            // does not turn into layer 0.
            if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 31) go->layer = v.get<int>();
            else Fault(kp, "a layer number from 0 to 31");
        } else if (key == "active") {
            if (v.is_boolean()) go->SetActive(v.get<bool>());
            else Fault(kp, "a boolean (true or false)");
        } else if (key == "position") {
            // Starts from the current position, so whatever Read does not change is written back
            // as it was. Rotation and scale work the same way.
            Vector3 x = go->transform()->localPosition();
            FieldTraits<Vector3>::Read(&x, v, *this, kp);
            go->transform()->SetLocalPosition(x);
        } else if (key == "rotation") {
            Quaternion q = go->transform()->localRotation();
            FieldTraits<Quaternion>::Read(&q, v, *this, kp);
            go->transform()->SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s = go->transform()->localScale();
            FieldTraits<Vector3>::Read(&s, v, *this, kp);
            go->transform()->SetLocalScale(s);
        } else if (key == "components") {
            if (!v.is_array()) {
                Fault(kp, "an array of components [{\"type\": ...}, ...]");
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) ReadComponent(go, v[i], kp + "/" + std::to_string(i));
        } else if (key == "children") {
            if (!v.is_array()) {
                Fault(kp, "an array of objects");
                continue;
            }
            // The result can be ignored: an entry that is not an object has already been counted
            // as a fault.
            for (size_t i = 0; i < v.size(); ++i) ReadObject(v[i], kp + "/" + std::to_string(i), go->transform());
        } else {
            Warn(kp, "unknown key '" + key + "' of an object (ignored)");
        }
    }
    return go;
}

// Adds the component named by "type" and then writes its fields one by one. A fault in "type"
// gives up this component only; the object's other components are still read and checked.
void DataLoader::Doc::ReadComponent(GameObject* go, const json& j, const std::string& p) {
    if (!j.is_object()) {
        Fail(p, "expected a component {\"type\": ..., fields...}, found " + DescribeJson(j));
        return;
    }
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) {
        Fault(p + "/type", "the component's type name (a string)");
        return;
    }
    const std::string& typeName = t->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
        Fail(p + "/type", "unknown component type '" + typeName + "'");
        return;
    }
    if (!type->create || !type->self) {
        Fail(p + "/type", "the component type '" + typeName + "' cannot be made from data");
        return;
    }
    Component* c = go->AddComponent(*type);
    if (!c) {
        Fail(p + "/type", "the component type '" + typeName + "' cannot be made from data");
        return;
    }
    // Field accessors work on the pointer that self() gives for the component, not on the
    // Component pointer itself.
    void* self = type->self(c);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        std::string kp = p + "/" + PointerKey(key);
        if (key == "type") continue;
        // "type" and "enabled" are handled before the field lookup, so a component field with one
        // of these names cannot be reached from data.
        if (key == "enabled") {
            if (it->is_boolean()) c->SetEnabled(it->get<bool>());
            else Fault(kp, "a boolean (true or false)");
            continue;
        }
        // A component type may have no field table. Its remaining keys then all end in the warning
        // below.
        const FieldInfo* f = type->fields ? type->fields->Find(key) : nullptr;
        if (!f || !f->read) {
            Warn(kp, "unknown field '" + key + "' of " + typeName + " (ignored)");
            continue;
        }
        // access() finds the field inside the component and read() fills it. Passing this document
        // as the context brings faults, deferred references and nested assets back here.
        f->read(f->access(self), it.value(), *this, kp);
    }
}

// Follows a reference step by step; `ref` must start with '#', which is skipped.
// "#door/Hinge/Motor" splits into door, Hinge and Motor: the id gives the object, Hinge is looked
// for among its children, and Motor may be a child or a component of Hinge. Reports its own fault
// before answering nullptr.
Object* DataLoader::Doc::Lookup(const std::string& ref, const std::string& pointer) {
    std::vector<std::string> segs;
    size_t i = 1;
    // The bound is <= so that "#" alone still gives one empty segment, which is refused below.
    while (i <= ref.size()) {
        size_t j = ref.find('/', i);
        if (j == std::string::npos) j = ref.size();
        segs.push_back(ref.substr(i, j - i));
        i = j + 1;
    }
    if (segs.empty() || segs[0].empty()) {
        Fail(pointer, std::string("expected a reference ") + kRefForms + ", found " + DescribeJson(json(ref)));
        return nullptr;
    }
    auto it = ids.find(segs[0]);
    if (it == ids.end()) {
        Fail(pointer, "dangling reference '" + ref + "': no object has the id '" + segs[0] + "' in this document");
        return nullptr;
    }
    GameObject* go = it->second;
    for (size_t k = 1; k < segs.size(); ++k) {
        const std::string& s = segs[k];
        GameObject* child = nullptr;
        // The first child of that name wins when several share it, and a child wins over a
        // component of the same name.
        for (Transform* ch : go->transform()->Children())
            if (ch->gameObject()->name == s) {
                child = ch->gameObject();
                break;
            }
        if (child) {
            go = child;
            continue;
        }
        // A component has no children to step into, so only the last step may name one.
        if (k + 1 == segs.size()) {
            const ComponentType* type = ComponentRegistry::Find(s);
            // Also compares the type's own name, so the match does not depend on the registry
            // lookup having found anything. The first matching component is taken.
            for (auto& c : go->Components())
                if (&c->Type() == type || c->Type().name == s) return c.get();
            Fail(pointer, "dangling reference '" + ref + "': the object '" + go->name + "' has no child or component '" +
                              s + "'");
        } else {
            Fail(pointer, "dangling reference '" + ref + "': the object '" + go->name + "' has no child '" + s + "'");
        }
        return nullptr;
    }
    return go;
}

// Needs the whole document read, as `ids` must be complete. A value starting with '#' is looked up
// in this document, and any other string is taken as a template path.
void DataLoader::Doc::Resolve() {
    // Index loop: resolving never adds to this document's list, but keep it safe.
    for (size_t i = 0; i < pending.size(); ++i) {
        // A copy, so that it stays valid even if the list were to grow while it is in use.
        Pending p = pending[i];
        if (!p.value.is_string()) {
            Fail(p.pointer, "expected a " + p.kind + " (" + kRefForms + "), found " + DescribeJson(p.value));
            continue;
        }
        const std::string& s = p.value.get_ref<const std::string&>();
        Object* target = nullptr;
        if (!s.empty() && s[0] == '#') {
            if (!hasObjects) {
                Fail(p.pointer, "expected a template path: a data asset has no objects for '" + s + "' to name");
                continue;
            }
            target = Lookup(s, p.pointer);
        } else {
            // An empty string also comes this way and is refused by CheckAssetPath.
            target = L.TemplateFor(this, s, p.pointer);
        }
        // Lookup and TemplateFor have already reported why there is no target.
        if (!target) continue;
        // The target exists but is of the wrong kind, so the message names what was found.
        if (!p.bind(target)) {
            std::string what;
            if (auto* go = dynamic_cast<GameObject*>(target)) what = "the object '" + go->name + "'";
            else if (auto* c = dynamic_cast<Component*>(target))
                what = "a " + c->Type().name + " on '" + c->gameObject()->name + "'";
            Fail(p.pointer, "expected a " + p.kind + ", '" + s + "' is " + what);
        }
    }
    pending.clear();
}

// ---------------------------------------------------------------- loader

DataLoader::DataLoader(World& world, std::shared_ptr<AssetSource> source) : w(&world), src(std::move(source)) {
    // A missing source becomes an empty one, so `src` can be used without a test and a read simply
    // reports a missing file.
    if (!src) src = std::make_shared<MemorySource>();
}
DataLoader::DataLoader(World& world, const std::string& assetsDir)
    : DataLoader(world, std::make_shared<DiskSource>(assetsDir)) {}
DataLoader::~DataLoader() = default;

// Only the reports are dropped. Templates and assets marked as failed stay so, and asking for them
// again does not read their files again.
void DataLoader::ClearFaults() {
    faults.clear();
    errors = 0;
}

void DataLoader::Report(const std::string& file, const std::string& pointer, const std::string& message,
                        bool warning) {
    DataFault f{file, pointer, message, warning};
    // Made before `f` is moved into the list, which would leave its strings unspecified.
    std::string line = f.Line();
    faults.push_back(std::move(f));
    if (warning) {
        Log::Warning(line);
    } else {
        ++errors;
        Log::Error(line);
    }
}

// The template cache belongs to the world, not to one loader, so the source's id keeps equal paths
// from different sources apart.
std::string DataLoader::CacheKey(const std::string& path) const { return src->Id() + "|" + path; }

// Copies the document for a caller that wants its own; `doc` is untouched on failure.
bool DataLoader::ReadDocument(const std::string& path, json& doc) {
    std::shared_ptr<const json> parsed = ReadParsed(path);
    if (!parsed) return false;
    doc = *parsed;
    return true;
}

// Uses the document the source has kept, if there is one, and otherwise reads and parses the text.
// Reports its own faults, so callers only need to test for nullptr.
std::shared_ptr<const json> DataLoader::ReadParsed(const std::string& path) {
    if (auto kept = src->Parsed(path)) return kept;
    std::string text, why;
    if (!src->Read(path, text, why)) {
        Report(path, "", why);
        return nullptr;
    }
    auto doc = std::make_shared<json>();
    std::string message, pointer;
    if (!ParseJsonDocument(text, *doc, message, pointer)) {
        Report(path, pointer, message);
        return nullptr;
    }
    return doc;
}

bool DataLoader::LoadScene(const std::string& path) { return BuildScene(path, false); }
bool DataLoader::CheckScene(const std::string& path) { return BuildScene(path, true); }

// Loading and checking share this path, so a check meets the same faults as a load. The scene
// stays only when it has no faults and this is not a check; otherwise the objects made are
// destroyed before the batch ends.
bool DataLoader::BuildScene(const std::string& path, bool checkOnly) {
    std::string norm, why;
    if (!CheckAssetPath(path, norm, why)) {
        Report(path, "", "expected " + why);
        return false;
    }
    // Holds the document alive; `doc` and the root pointer inside `d` both point into it.
    std::shared_ptr<const json> parsed = ReadParsed(norm);
    if (!parsed) return false;
    const json& doc = *parsed;
    Doc d(*this, norm, &doc, true);
    if (!doc.is_object()) {
        d.Fail("", "expected a scene {\"name\": ..., \"objects\": [...]}, found " + DescribeJson(doc));
        return false;
    }
    // Begun only after the early returns above, so that each BeginBatch meets its EndBatch.
    w->BeginBatch();
    int savedScene = w->CreationScene();
    // A check builds its objects under the template scene and not under the scene the world is
    // currently creating in.
    if (checkOnly) w->SetCreationScene(kTemplateScene);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        std::string kp = "/" + PointerKey(key);
        if (key == "name") {
            if (!it->is_string()) d.Fault(kp, "a string");
        } else if (key == "objects") {
            if (!it->is_array()) {
                d.Fault(kp, "an array of objects");
                continue;
            }
            for (size_t i = 0; i < it->size(); ++i) d.ReadObject((*it)[i], kp + "/" + std::to_string(i), nullptr);
        } else {
            d.Warn(kp, "unknown key '" + key + "' of a scene (ignored)");
        }
    }
    // Put back before references resolve. A template built during Resolve sets the template scene
    // for itself and restores what it found.
    w->SetCreationScene(savedScene);
    d.Resolve();
    bool ok = d.errors == 0;
    if (!ok || checkOnly) d.DestroyMade();
    w->EndBatch();
    return ok;
}

GameObject* DataLoader::LoadTemplate(const std::string& path) { return TemplateFor(nullptr, path, ""); }

// Looks in the world's cache, then among known failures, then in the source. `from` is the
// document that names the template, or null for a direct call, and it decides where a fault is
// reported.
GameObject* DataLoader::TemplateFor(Doc* from, const std::string& path, const std::string& pointer) {
    auto fail = [&](const std::string& file, const std::string& message) -> GameObject* {
        if (from) from->Fail(pointer, message);
        else Report(file, "", message);
        return nullptr;
    };
    std::string norm, why;
    if (!CheckAssetPath(path, norm, why)) return fail(path, "expected " + why);
    auto& cache = w->Service<TemplateCache>().roots;
    std::string key = CacheKey(norm);
    // An entry whose Ref no longer holds an object is passed over, and the template is built anew.
    if (auto it = cache.find(key); it != cache.end() && it->second) return it->second.Get();
    // The template's own faults were reported at the first attempt. Later users get just one line
    // at their own pointer, and a direct call gets only nullptr.
    if (failedTemplates.count(norm)) {
        if (from) from->Fail(pointer, "the template '" + norm + "' could not be loaded (see its faults)");
        return nullptr;
    }
    // A missing file is not marked as failed, so a later call looks for it again.
    if (!src->Exists(norm)) return fail(norm, "missing template file '" + norm + "'");
    std::shared_ptr<const json> parsed = ReadParsed(norm);
    if (!parsed) {
        failedTemplates[norm] = true;
        if (from) from->Fail(pointer, "the template '" + norm + "' could not be loaded (see its faults)");
        return nullptr;
    }
    const json& doc = *parsed;
    Doc t(*this, norm, &doc, true);
    w->BeginBatch();
    int savedScene = w->CreationScene();
    // Holds only while the template's own objects are made; the scene in which the caller creates
    // objects is restored straight after.
    w->SetCreationScene(kTemplateScene);
    GameObject* root = t.ReadObject(doc, "", nullptr);
    w->SetCreationScene(savedScene);
    // Cached before its references resolve, so a template may name itself.
    if (root) cache[key] = root;
    t.Resolve();
    // A root may exist and still have faults, so both are tested. The cache entry goes first, so
    // that no later lookup finds a root that is being destroyed.
    if (t.errors || !root) {
        cache.erase(key);
        t.DestroyMade();
        w->EndBatch();
        failedTemplates[norm] = true;
        if (from) from->Fail(pointer, "the template '" + norm + "' could not be loaded (see its faults)");
        return nullptr;
    }
    w->EndBatch();
    return root;
}

std::shared_ptr<const void> DataLoader::LoadAsset(const std::string& path, const TypeDesc& type) {
    return AssetFor(nullptr, path, "", type);
}

// Each asset is built once per loader, and every user of the path gets the same object. An entry
// is marked as loading while its fields are read and ends with a value or as failed.
std::shared_ptr<const void> DataLoader::AssetFor(Doc* from, const std::string& path, const std::string& pointer,
                                                 const TypeDesc& type) {
    auto fail = [&](const std::string& file, const std::string& message) -> std::shared_ptr<const void> {
        if (from) from->Fail(pointer, message);
        else Report(file, "", message);
        return nullptr;
    };
    const std::string typeName = AssetRegistry::NameOf(type);
    std::string norm, why;
    if (!CheckAssetPath(path, norm, why)) return fail(path, "expected " + why);
    if (auto it = assets.find(norm); it != assets.end()) {
        AssetEntry& e = it->second;
        // Met when an asset reaches itself through its own fields: if a.json names b.json and
        // b.json names a.json, the second request for a.json finds it still loading. Without this
        // test the two would call each other without end.
        if (e.loading) return fail(norm, "the asset '" + norm + "' refers back to itself (a cycle of assets)");
        // Tested before the type, because failed() can make an entry that was never given one.
        if (e.failed) {
            if (from) from->Fail(pointer, "the asset '" + norm + "' could not be loaded (see its faults)");
            return nullptr;
        }
        // Types are compared by the address of their TypeDesc, so callers must pass the same
        // descriptor for a type each time.
        if (e.type != &type)
            return fail(norm, "expected a " + typeName + " asset, '" + norm + "' holds a " + AssetRegistry::NameOf(*e.type));
        return e.value;
    }
    if (!src->Exists(norm)) return fail(norm, "missing asset file '" + norm + "'");
    // Keeps the failure in the map, so that later requests are refused without reading the file
    // again.
    auto failed = [&]() -> std::shared_ptr<const void> {
        AssetEntry& e = assets[norm];
        e.failed = true;
        e.loading = false;
        e.value.reset();
        if (from) from->Fail(pointer, "the asset '" + norm + "' could not be loaded (see its faults)");
        return nullptr;
    };
    std::shared_ptr<const json> parsed = ReadParsed(norm);
    if (!parsed) return failed();
    const json& doc = *parsed;
    Doc a(*this, norm, &doc, false);
    if (!doc.is_object()) {
        a.Fail("", "expected a data asset {\"type\": ..., \"fields\": {...}}, found " + DescribeJson(doc));
        return failed();
    }
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        a.Fault("/type", "the asset's type name (a string)");
        return failed();
    }
    // Uses fail and not failed: the file itself may be sound, and a later request with the right
    // type can still load it.
    if (t->get_ref<const std::string&>() != typeName)
        return fail(norm, "expected a " + typeName + " asset, '" + norm + "' holds a " + t->get<std::string>());
    std::shared_ptr<void> obj = type.create ? type.create() : nullptr;
    if (!obj) {
        a.Fail("/type", "the type '" + typeName + "' cannot be made from data");
        return failed();
    }
    // Entered before the fields are read, since reading them can lead back here; this is the mark
    // the cycle test looks for.
    assets[norm] = AssetEntry{nullptr, &type, true, false};
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        // Fields may load further assets at once, through the context, while references to
        // templates wait for Resolve below.
        if (key == "fields") ReadRecord(type, obj.get(), it.value(), a, "/fields");
        else a.Warn("/" + PointerKey(key), "unknown key '" + key + "' of a data asset (ignored)");
    }
    a.Resolve();
    if (a.errors) return failed();
    // Looked up afresh, because nested assets may have added entries to the map since this one was
    // made.
    AssetEntry& e = assets[norm];
    e.loading = false;
    e.value = obj;
    return obj;
}

// Takes the type from the file itself where AssetFor is told it by the caller, then loads the
// asset through AssetFor, so the result stays in the cache for later use.
bool DataLoader::CheckAsset(const std::string& path) {
    std::string norm, why;
    if (!CheckAssetPath(path, norm, why)) {
        Report(path, "", "expected " + why);
        return false;
    }
    // A finished asset answers from its entry and its faults are not reported twice.
    if (auto it = assets.find(norm); it != assets.end() && !it->second.loading) return !it->second.failed;
    std::shared_ptr<const json> parsed = ReadParsed(norm);
    if (!parsed) {
        assets[norm].failed = true;
        return false;
    }
    const json& doc = *parsed;
    if (!doc.is_object()) {
        Report(norm, "", "expected a data asset {\"type\": ..., \"fields\": {...}}, found " + DescribeJson(doc));
        assets[norm].failed = true;
        return false;
    }
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        // No Doc exists here to add the "found" part, so it is written out; it is left off when
        // the key is absent.
        Report(norm, "/type", "expected the asset's type name (a string)" +
                                   (t == doc.end() ? std::string() : ", found " + DescribeJson(*t)));
        assets[norm].failed = true;
        return false;
    }
    const TypeDesc* type = AssetRegistry::Find(t->get<std::string>());
    if (!type) {
        Report(norm, "/type", "unknown data asset type '" + t->get<std::string>() + "'");
        assets[norm].failed = true;
        return false;
    }
    return AssetFor(nullptr, norm, "", *type) != nullptr;
}

// Fills `scenes` in file order, or leaves it empty if anything is wrong. Every entry is checked
// before it answers, so all bad paths are reported in one go.
bool DataLoader::ReadBuildList(std::vector<std::string>& scenes) {
    scenes.clear();
    const std::string file = "build.json";
    std::shared_ptr<const json> parsed = ReadParsed(file);
    if (!parsed) return false;
    const json& doc = *parsed;
    Doc d(*this, file, &doc, false);
    if (!doc.is_object()) {
        d.Fail("", "expected a build list {\"scenes\": [\"scenes/menu.json\", ...]}, found " + DescribeJson(doc));
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes") d.Warn("/" + PointerKey(it.key()), "unknown key '" + it.key() + "' of the build list (ignored)");
    auto s = doc.find("scenes");
    if (s == doc.end() || !s->is_array()) {
        d.Fail("/scenes", "expected an array of scene paths" + (s == doc.end() ? std::string() : ", found " + DescribeJson(*s)));
        return false;
    }
    for (size_t i = 0; i < s->size(); ++i) {
        std::string p = "/scenes/" + std::to_string(i);
        const json& e = (*s)[i];
        std::string norm, why;
        // Checks that the entry is a string, a valid path and an existing file, in that order, and
        // keeps the normalised path. The scene itself is not read.
        if (!e.is_string()) d.Fault(p, "a scene path (string)");
        else if (!CheckAssetPath(e.get<std::string>(), norm, why)) d.Fail(p, "expected " + why);
        else if (!src->Exists(norm)) d.Fail(p, "missing scene file '" + norm + "'");
        else scenes.push_back(norm);
    }
    if (s->empty()) d.Fail("/scenes", "expected at least one scene (scene 0, the menu), found none");
    // A position in the list is the scene's number, so a list with only the good entries would
    // number the later scenes wrongly.
    if (d.errors) scenes.clear();
    return d.errors == 0;
}

// Takes the "name" of a document the source has kept, else scans the text for it, else falls back
// on the file name. It reports nothing: a broken scene gets its file name here, and its faults
// appear when it is loaded.
std::string DataLoader::SceneName(const std::string& path) {
    if (std::shared_ptr<const json> doc = src->Parsed(path)) {
        if (doc->is_object()) {
            auto n = doc->find("name");
            if (n != doc->end() && n->is_string() && !n->get_ref<const std::string&>().empty())
                return n->get<std::string>();
        }
    } else if (std::string text, why; src->Read(path, text, why)) {
        // The build list names every scene at boot; building each document only
        // to read its name took a good part of the boot.
        SceneNameScan scan;
        bool parsed = false;
        try {
            // Answers false for bad syntax and also when the scan stops at too deep a nesting.
            parsed = json::sax_parse(text, &scan);
            DuplicateKeyScan repeated;  // such a document does not load, so it has no name
            parsed = parsed && json::sax_parse(text, &repeated);
        } catch (const std::exception&) {
            parsed = false;
        }
        if (parsed && scan.rootIsObject && scan.named && !scan.name.empty()) return scan.name;
    }
    // "scenes/level1.json" gives "level1".
    std::string stem = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // A dot in first place is kept, so a file called ".json" does not end up with an empty name.
    if (auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
    return stem;
}

// Gives the world one entry per scene of the build list, with its name and a function that loads
// it. If the list has a fault, the world's present build list is left as it is.
bool InstallBuildList(World& world, std::shared_ptr<DataLoader> loader) {
    if (!loader || &loader->world() != &world) {
        Log::Error("InstallBuildList: the loader belongs to another world");
        return false;
    }
    std::vector<std::string> scenes;
    if (!loader->ReadBuildList(scenes)) return false;
    std::vector<BuildEntry> entries;
    for (const std::string& path : scenes) {
        // The function holds a share of the loader, which keeps it alive as long as the entry
        // exists, and its own copy of the path.
        entries.push_back({loader->SceneName(path), [loader, path](World& w, int) {
                               // The loader builds into its own world whatever world is passed in,
                               // so a call for another one is refused.
                               if (&w != &loader->world()) {
                                   Log::Error("Scene '" + path + "' asked to build into another world");
                                   return false;
                               }
                               return loader->LoadScene(path);
                           }});
    }
    world.scenes.SetBuildList(std::move(entries));
    return true;
}

}  // namespace eng
