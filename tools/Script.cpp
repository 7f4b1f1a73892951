// See Script.h.
#include "tools/Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/FloatMath.h"
#include "engine/data/DataLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"
#include "kits/screens/ScreenElement.h"
#include "kits/shooter/CameraRig.h"
#include "kits/shooter/ShooterWorld.h"
#include "tools/Replay.h"

namespace ktq {

namespace {

// Degrees in one radian (180 / pi), since Atan2 answers radians while the turn in AimAt is
// measured in degrees.
constexpr float kRad2Deg = 57.2957795f;

// Keys each step kind allows, besides its own; the first is the step's value type.
struct KindRule {
    // Picks the value check in ParseScript: "number" takes any number from 0 up, "int" a whole one
    // from 0 up, "string" a non-empty string.
    const char* valueType;  // "number", "string", "int"
    std::vector<const char*> extra;
};
// The table is built on the first call and shared after that. ParseScript takes a key as a step
// kind only when it stands here, and RunScript acts on a kind only through its own branch, so a
// new kind needs an entry here and a branch there.
const std::map<std::string, KindRule>& Rules() {
    static const std::map<std::string, KindRule> rules = {
        {"wait", {"number", {}}},
        {"frames", {"int", {}}},
        {"click", {"string", {"within"}}},
        {"toggle", {"string", {"within", "on"}}},
        {"axis", {"string", {"value"}}},
        {"hold", {"string", {}}},
        {"release", {"string", {}}},
        {"holdKey", {"string", {}}},
        {"releaseKey", {"string", {}}},
        {"tapKey", {"string", {}}},
        {"aim", {"string", {"within"}}},
        {"expectText", {"string", {"equals", "contains", "color", "within"}}},
        {"hurtPlayer", {"number", {"damage"}}},
        {"expectScreen", {"string", {"category", "visible", "within"}}},
    };
    return rules;
}

// The input names the game reads: what a script may hold, press or tap. A name
// outside these would be held without effect, so it is a fault before the run.
const std::set<std::string>& KnownAxes() {
    static const std::set<std::string> names = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    return names;
}
const std::set<std::string>& KnownButtons() {
    static const std::set<std::string> names = {"Fire1", "Fire2", "Fire3", "Jump", "Crouch"};
    return names;
}
// Keys by the engine's names: one capital letter or one digit ("W", "R", "1").
bool KnownKey(const std::string& k) {
    // The size is tested first so that k[0] is a real character. The cast matters because isupper
    // and isdigit are undefined for a negative char, which a byte of UTF-8 text can be.
    return k.size() == 1 && (std::isupper((unsigned char)k[0]) || std::isdigit((unsigned char)k[0]));
}
std::string Listed(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Seconds of game time the step asks for at most (its wait, frames or "within").
double StepSeconds(const std::string& kind, const nlohmann::json& s) {
    // Frames count as 1/60 s each, so {"frames": 120} answers 2 and a click with "within": 5
    // answers 5. A step without either answers 0. The values are read without a check, so
    // ParseScript calls this only after it has tested their types.
    double t = 0;
    if (kind == "wait") t = s[kind].get<double>();
    else if (kind == "frames") t = double(s[kind].get<long long>()) / 60.0;
    if (s.contains("within")) t = std::max(t, s["within"].get<double>());
    return t;
}

// Gives for example: step 3 {"wait":1}, where the number is the step's place in the list, counted
// from 1.
std::string StepLabel(const ScriptStep& s) { return "step " + std::to_string(s.number) + " " + s.body.dump(); }

// A slash makes the name a path from the scene's hierarchy; without one the world is searched by
// plain name.
eng::GameObject* FindNamed(eng::World& w, const std::string& name) {
    if (name.find('/') != std::string::npos) return eng::FindByPath(w, name);
    return w.Find(name);
}

// Sets the mouse axes for one frame so that the view turns towards `point`;
// answers the angle left to turn, in degrees.
float AimAt(eng::World& w, const eng::Vector3& point) {
    // Without a camera the answer is an angle far above what the aim step accepts, so it can't
    // pass for a finished turn.
    eng::Transform* cam = kit::Shooter().MainCamera();
    if (!cam) return 1e9f;
    eng::Vector3 d = point - cam->position(), f = cam->forward();
    // The heading in the ground plane: 0 along +z and growing towards +x, so (1, 0, 0) gives 90.
    // Only the direction counts, which is why d needs no normalizing.
    auto yaw = [](const eng::Vector3& v) { return eng::fmath::Atan2(v.x, v.z) * kRad2Deg; };
    // Looking up is negative: (0, 1, 1) gives -45.
    auto pitch = [](const eng::Vector3& v) { return -eng::fmath::Atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * kRad2Deg; };
    // Both headings lie within -180 to 180, so their difference can go the long way round. From
    // -170 to 170 it is 340, which the loops below turn into -20. Pitch stays within -90 to 90 and
    // needs no such wrap.
    float dy = yaw(d) - yaw(f);
    while (dy > 180) dy -= 360;
    while (dy < -180) dy += 360;
    float dp = pitch(d) - pitch(f);
    // Used when the camera object has no CameraControl. The lower bound of 0.01 on the next line
    // keeps the divisions below away from zero.
    float sens = 2;
    if (auto* cc = cam->gameObject()->GetComponent<kit::CameraControl>()) sens = std::max(0.01f, cc->sensitivity);
    // The angle is divided by the sensitivity so that axis times sensitivity gives the whole turn:
    // 30 degrees at sensitivity 2 sets 15.
    w.input.SetAxis("Mouse X", dy / sens);
    // The sign flips because pitch is negative upwards: a point above the view gives a positive
    // Mouse Y.
    w.input.SetAxis("Mouse Y", -dp / sens);
    // This is the larger of the two angles as measured before the axes act, so the caller must
    // step a frame and call again to learn whether the turn arrived.
    return std::max(std::fabs(dy), std::fabs(dp));
}

}  // namespace

// On every failure `text` is left empty and `error` names the path, so a partly read script can't
// reach the parser.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    std::error_code ec;
    // Tested before opening, since on some platforms a directory opens as a stream and fails only
    // when read. With `ec` passed the call doesn't throw; a missing path answers false here and is
    // reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "the script '" + path + "' is a directory; name a file of steps";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script '" + path + "'";
        return false;
    }
    // Read in pieces up to one byte past the cap: a size the file system reports
    // is not trusted (a pipe or a device reports none).
    char buf[1 << 16];
    while (in && text.size() <= kMaxScriptBytes) {
        // The loop condition leaves at least one byte to ask for, and the request never goes past
        // the cap plus one, so memory stays bounded even for an endless device.
        in.read(buf, std::streamsize(std::min(sizeof buf, kMaxScriptBytes + 1 - text.size())));
        // The last read is usually short and sets the stream's fail state, yet its bytes count;
        // gcount tells how many arrived.
        text.append(buf, size_t(in.gcount()));
    }
    // The one extra byte tells the cases apart: a file of exactly the cap passes, and one byte
    // more is refused.
    if (text.size() > kMaxScriptBytes) {
        text.clear();
        error = "the script '" + path + "' is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                " MiB; refused";
        return false;
    }
    // Reaching the end of the file sets eof and fail, which is the normal way out of the loop.
    // Only badbit means that the reading itself broke.
    if (in.bad()) {
        text.clear();
        error = "reading the script '" + path + "' failed";
        return false;
    }
    return true;
}

// Checks the whole list before anything runs and stops at the first fault. After false, `steps`
// may hold the ones before the fault, so use it only after true. RunScript reads the values
// without checking them again and relies on the tests made here.
bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptStep>& steps,
                 std::string& error) {
    steps.clear();
    nlohmann::json doc;
    std::string why;
    if (!eng::ParseJsonDocument(text, doc, why)) {
        error = fileName + ": " + why;
        return false;
    }
    if (!doc.is_array()) {
        error = fileName + ": expected a list of steps, found " + eng::DescribeJson(doc);
        return false;
    }
    int n = 0;
    double total = 0;  // game seconds the waits and frames take
    for (const nlohmann::json& s : doc) {
        ++n;
        std::string where = fileName + ": step " + std::to_string(n);
        if (!s.is_object()) {
            error = where + ": expected an object such as {\"wait\": 1}, found " + eng::DescribeJson(s);
            return false;
        }
        std::string kind;
        for (auto& [k, v] : s.items())
            if (Rules().count(k)) {
                // A step is one action: {"click": "A", "wait": 1} is refused, because an object's
                // keys carry no order to run them in.
                if (!kind.empty()) {
                    error = where + ": names two steps, '" + kind + "' and '" + k + "'";
                    return false;
                }
                kind = k;
            }
        if (kind.empty()) {
            std::string known;
            for (auto& [k, r] : Rules()) known += (known.empty() ? "" : ", ") + k;
            error = where + ": no step named (one of " + known + ")";
            return false;
        }
        const KindRule& rule = Rules().at(kind);
        for (auto& item : s.items()) {
            const std::string& k = item.key();  // a plain name: clang 14 lambdas cannot capture bindings
            if (k == kind) continue;
            // Compares a std::string with each C string, so by content and not by pointer. A key
            // that another kind allows is still refused here: {"wait": 1, "within": 2} is a fault.
            if (std::find_if(rule.extra.begin(), rule.extra.end(), [&](const char* e) { return k == e; }) ==
                rule.extra.end()) {
                error = where + ": '" + kind + "' takes no key '" + k + "'";
                return false;
            }
        }
        const nlohmann::json& v = s[kind];
        std::string type = rule.valueType;
        // The type is tested before each get, which would throw on a mismatch. For "int" the JSON
        // type counts, not the value: {"frames": 2} passes and {"frames": 2.0} doesn't.
        bool ok = type == "number" ? v.is_number() && v.get<double>() >= 0
                : type == "int"    ? v.is_number_integer() && v.get<long long>() >= 0
                                   : v.is_string() && !v.get<std::string>().empty();
        if (!ok) {
            error = where + ": '" + kind + "' expects " +
                    (type == "string" ? "a non-empty string" : type == "int" ? "a whole number >= 0" : "a number >= 0") +
                    ", found " + eng::DescribeJson(v);
            return false;
        }
        if (s.contains("within") && !(s["within"].is_number() && s["within"].get<double>() >= 0)) {
            error = where + ": 'within' expects seconds (a number >= 0), found " + eng::DescribeJson(s["within"]);
            return false;
        }
        // Unlike the other numbers, an axis value may be negative, so only its type is tested.
        if (kind == "axis" && !(s.contains("value") && s["value"].is_number())) {
            error = where + ": 'axis' needs a number 'value'";
            return false;
        }
        if (kind == "toggle" && s.contains("on") && !s["on"].is_boolean()) {
            error = where + ": 'on' expects true or false, found " + eng::DescribeJson(s["on"]);
            return false;
        }
        if (kind == "expectText") {
            bool eq = s.contains("equals"), co = s.contains("contains"), color = s.contains("color");
            // 'equals' and 'contains' exclude each other, while 'color' may stand alone or beside
            // either one. A step with none of the three would test nothing and is refused.
            if ((eq && co) || (!eq && !co && !color) || ((eq || co) && !(eq ? s["equals"] : s["contains"]).is_string())) {
                error = where + ": 'expectText' needs one string 'equals' or 'contains', or a 'color', or both";
                return false;
            }
            if (color) {
                const nlohmann::json& c = s["color"];
                bool good = c.is_array() && (c.size() == 3 || c.size() == 4);
                for (size_t i = 0; good && i < c.size(); ++i)
                    good = c[i].is_number() && c[i].get<double>() >= 0 && c[i].get<double>() <= 1;
                if (!good) {
                    error = where + ": 'color' expects [r, g, b] or [r, g, b, a] from 0 to 1, found " + eng::DescribeJson(c);
                    return false;
                }
            }
        }
        if (kind == "hurtPlayer" && s.contains("damage") &&
            !(s["damage"].is_number() && s["damage"].get<double>() >= 0)) {
            error = where + ": 'damage' expects a number >= 0, found " + eng::DescribeJson(s["damage"]);
            return false;
        }
        if (kind == "expectScreen") {
            if (!s.contains("category") || !s["category"].is_string()) {
                error = where + ": 'expectScreen' needs a string 'category' (\"Menu\", \"GamePlay\" ...)";
                return false;
            }
            if (s.contains("visible") && !s["visible"].is_boolean()) {
                error = where + ": 'visible' expects true or false, found " + eng::DescribeJson(s["visible"]);
                return false;
            }
        }
        auto limit = [](double t) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g s (asked for %g s)", kMaxScriptSeconds, t);
            return std::string(buf);
        };
        // Bounds each step by itself, including the time a 'within' may use up. It comes after the
        // type checks, as StepSeconds reads the values directly.
        if (double t = StepSeconds(kind, s); t > kMaxScriptSeconds) {
            error = where + ": '" + kind + "' asks for more game time than a run may take: at most " + limit(t);
            return false;
        }
        // Only these two add to the total because they always take their full time. A 'within' is
        // an upper limit that usually ends early, so adding it up would refuse scripts that run
        // well inside the cap.
        if (kind == "wait" || kind == "frames") {
            total += StepSeconds(kind, s);
            if (total > kMaxScriptSeconds) {
                error = where + ": the waits and frames up to here take more game time than a run may take: at most " +
                        limit(total);
                return false;
            }
        }
        // Stays empty for kinds with a number value; the name checks below apply only to kinds
        // whose value was already found to be a non-empty string.
        std::string name = v.is_string() ? v.get<std::string>() : "";
        if (kind == "axis" && !KnownAxes().count(name)) {
            error = where + ": no input axis '" + name + "' (the game reads " + Listed(KnownAxes()) + ")";
            return false;
        }
        if ((kind == "hold" || kind == "release") && !KnownButtons().count(name)) {
            error = where + ": no input button '" + name + "' (the game reads " + Listed(KnownButtons()) + ")";
            return false;
        }
        if ((kind == "holdKey" || kind == "releaseKey" || kind == "tapKey") && !KnownKey(name)) {
            error = where + ": no key '" + name + "' (keys are named by one capital letter or digit: \"W\", \"R\", \"1\")";
            return false;
        }
        steps.push_back({n, kind, s});
    }
    return true;
}

// Runs the steps in order and stops at the first that fails, with the step's label in `error`. An
// empty list succeeds. `note` is called before a step starts, so the last note names the step that
// was running.
bool RunScript(GameSession& session, const std::vector<ScriptStep>& steps, const std::string& fileName,
               std::string& error, const std::function<void(const std::string&)>& note) {
    eng::World& w = session.world();
    eng::HeadlessDriver& d = session.headless();
    for (const ScriptStep& s : steps) {
        if (note) note(StepLabel(s));
        const nlohmann::json& v = s.body[s.kind];
        // Without 'within' this is 0, which makes retry a single attempt.
        double within = s.body.value("within", 0.0);
        auto fail = [&](const std::string& why) {
            error = fileName + ": " + StepLabel(s) + ": " + why;
            return false;
        };
        // Tries `attempt` now and then once a frame until it answers true or
        // `within` seconds passed; answers whether it succeeded.
        auto retry = [&](const std::function<bool()>& attempt) {
            // `within` is captured by reference and read when retry is called, so the aim branch
            // can still raise it beforehand.
            double limit = w.clock.unscaledTime + within;
            while (true) {
                // The attempt comes before the time check, so with `within` at 0 the condition is
                // tested once and no frame is stepped.
                if (attempt()) return true;
                // The small margin absorbs rounding in the summed frame times, which could
                // otherwise cost one more frame.
                if (w.clock.unscaledTime >= limit - 1e-9) return false;
                d.Frame();
            }
        };
        if (s.kind == "wait") {
            d.RunSeconds(v.get<double>());
        } else if (s.kind == "frames") {
            d.Frames(int(v.get<long long>()));
        } else if (s.kind == "click" || s.kind == "toggle") {
            std::string path = v.get<std::string>();
            std::string why;
            // `why` is rewritten by each failed attempt, so the error tells the state at the last
            // try. The object is looked up anew each time, because it may appear or go away
            // between frames.
            bool ok = retry([&] {
                eng::GameObject* go = eng::FindByPath(w, path);
                if (!go) {
                    why = "no object at '" + path + "'";
                    return false;
                }
                if (s.kind == "toggle") {
                    auto* t = go->GetComponent<eng::Toggle>();
                    if (!t) {
                        why = "'" + path + "' holds no toggle";
                        return false;
                    }
                    // Already in the wanted state, so the step is done; a click would flip the
                    // toggle away from it. Without 'on' the toggle is clicked whatever its state.
                    if (s.body.contains("on") && t->isOn() == s.body["on"].get<bool>()) return true;
                }
                if (!eng::ClickWidget(w, path)) {
                    why = "'" + path + "' did not take the click (no button or toggle there, or not interactable)";
                    return false;
                }
                return true;
            });
            if (!ok) return fail(why);
            d.Frame();  // the click's effects are seen from the next frame on
        } else if (s.kind == "axis") {
            // The input steps from here to tapKey step no frame, so several in a row are all set
            // before the next frame runs: an axis, a hold and then a wait act together during the
            // wait.
            w.input.SetAxis(v.get<std::string>(), s.body["value"].get<float>());
        } else if (s.kind == "hold" || s.kind == "release") {
            w.input.SetButton(v.get<std::string>(), s.kind == "hold");
        } else if (s.kind == "holdKey" || s.kind == "releaseKey") {
            w.input.SetKey(v.get<std::string>(), s.kind == "holdKey");
        } else if (s.kind == "tapKey") {
            w.input.TapKey(v.get<std::string>());
        } else if (s.kind == "aim") {
            std::string name = v.get<std::string>();
            std::string why = "no active object named '" + name + "'";
            // A 'within' written as 0 is raised as well. A single attempt could succeed only if
            // the view were already on the target, since AimAt measures before the turn takes
            // effect.
            if (within <= 0) within = 1;  // turning takes a few frames
            bool ok = retry([&] {
                eng::GameObject* go = FindNamed(w, name);
                if (!go) return false;
                // Tested before AimAt so that the error names the missing camera instead of a huge
                // angle.
                if (!kit::Shooter().MainCamera()) {
                    why = "no main camera to aim with";
                    return false;
                }
                float left = AimAt(w, go->transform()->position());
                // Written before the test, so that if time runs out the message holds the last
                // measured angle.
                why = "the view did not come onto '" + name + "' (" + std::to_string(left) + " degrees off)";
                return left < 0.5f;
            });
            // The last AimAt left a turn on both axes, which must be cleared on success and
            // failure alike or it would stay set for later frames. This also clears a mouse value
            // that an earlier axis step had set.
            w.input.SetAxis("Mouse X", 0);
            w.input.SetAxis("Mouse Y", 0);
            if (!ok) return fail(why);
        } else if (s.kind == "expectText") {
            std::string path = v.get<std::string>();
            // `byText` is false when only a colour is expected, and the label's text is then not
            // looked at.
            bool equals = s.body.contains("equals"), byText = equals || s.body.contains("contains");
            std::string want = equals ? s.body["equals"].get<std::string>()
                               : byText ? s.body["contains"].get<std::string>() : std::string();
            const nlohmann::json* color = s.body.contains("color") ? &s.body["color"] : nullptr;
            std::string why;
            bool ok = retry([&] {
                eng::GameObject* go = eng::FindByPath(w, path);
                auto* t = go ? go->GetComponent<eng::Text>() : nullptr;
                if (!t) {
                    // `t` is null both when the object is missing and when it has no label; `go`
                    // tells which one to report.
                    why = go ? "'" + path + "' holds no text label" : "no object at '" + path + "'";
                    return false;
                }
                if (byText && !(equals ? t->text == want : t->text.find(want) != std::string::npos)) {
                    // Both texts are dumped as JSON strings, so quotes, line breaks and trailing
                    // spaces show in the message.
                    why = std::string("expected the text ") + (equals ? "" : "to contain ") +
                          nlohmann::json(want).dump() + ", found " + nlohmann::json(t->text).dump();
                    return false;
                }
                if (color) {
                    // Within half a step of 8 bits per channel.
                    const float have[4] = {t->color.r, t->color.g, t->color.b, t->color.a};
                    bool good = true;
                    // Goes by the length of the expected list, so [r, g, b] leaves alpha untested.
                    // ParseScript allows at most four entries, which keeps the index inside
                    // `have`. The tolerance is about 0.00196: for 0.8 expected, 0.801 passes and
                    // 0.805 fails.
                    for (size_t i = 0; i < color->size(); ++i)
                        good = good && std::fabs(have[i] - (*color)[i].get<float>()) <= 0.5f / 255.0f;
                    if (!good) {
                        why = "expected the colour " + color->dump() + ", found " +
                              nlohmann::json({have[0], have[1], have[2], have[3]}).dump();
                        return false;
                    }
                }
                return true;
            });
            if (!ok) return fail(why);
        } else if (s.kind == "hurtPlayer") {
            // Tried once, with no retry and no frame stepped afterwards; what follows from the hit
            // in later frames needs a wait or a 'within' on the next step.
            if (!HurtPlayer(w, v.get<float>(), s.body.value("damage", 0.0f)))
                return fail("no live player to hurt");
        } else if (s.kind == "expectScreen") {
            std::string element = v.get<std::string>();
            std::string category = s.body["category"].get<std::string>();
            bool want = s.body.value("visible", true);
            auto& screens = w.Service<kit::ScreenService>();
            bool ok = retry([&] { return screens.IsVisible(element, category) == want; });
            if (!ok) {
                // Separates a screen in the wrong state from one that isn't loaded at all. For a
                // loaded one the state found is the opposite of `want`, as the last attempt
                // failed.
                bool known = !screens.Find(element, category).empty();
                return fail("expected screen (\"" + element + "\", \"" + category + "\") to be " +
                            (want ? "visible" : "hidden") + ", it is " +
                            (known ? (want ? "hidden" : "visible") : "not in the loaded scenes"));
            }
        }
    }
    return true;
}

}  // namespace ktq
