// Input of a frame: named axes, buttons and keys, set by the front end, a bot or
// a test, and latched at the start of each frame so that "pressed this frame"
// is stable for the whole frame.
#pragma once
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class InputState {
public:
    // Writers (front end, bot, tests): take effect at the next frame start.
    void SetAxis(const std::string& name, float value) { axes[name] = value; }
    void SetButton(const std::string& name, bool held);
    // A key press that lasts one frame (down this frame, up the next).
    void TapKey(const std::string& key) { tappedKeys.insert(key); }
    void SetKey(const std::string& key, bool held) { SetButton("key:" + key, held); }
    void ReleaseAll();

    // Readers (game code, through the static Input functions).
    float GetAxis(const std::string& name) const;
    bool GetButton(const std::string& name) const { return held.count(name) > 0; }
    bool GetButtonDown(const std::string& name) const { return down.count(name) > 0; }
    bool GetButtonUp(const std::string& name) const { return up.count(name) > 0; }
    bool GetKey(const std::string& key) const { return GetButton("key:" + key); }
    bool GetKeyDown(const std::string& key) const { return GetButtonDown("key:" + key); }

    // The world calls this at the start of each frame.
    void Latch();

private:
    // A few names (the buttons and keys of the moment): a list searched in turn, in no
    // order that shows, whose room and strings are kept from frame to frame.
    class NameSet {
    public:
        NameSet() { names.reserve(16); }  // room for every button and key held at once
        bool Has(const std::string& n) const { return std::find(names.begin(), names.end(), n) != names.end(); }
        size_t count(const std::string& n) const { return Has(n) ? 1 : 0; }
        void insert(const std::string& n) {
            if (!Has(n)) names.push_back(n);
        }
        void erase(const std::string& n) {
            auto it = std::find(names.begin(), names.end(), n);
            if (it == names.end()) return;
            if (it + 1 != names.end()) std::swap(*it, names.back());
            names.pop_back();
        }
        void clear() { names.clear(); }
        auto begin() const { return names.begin(); }
        auto end() const { return names.end(); }

    private:
        std::vector<std::string> names;
    };
    std::unordered_map<std::string, float> axes;
    NameSet wanted, held, down, up, tappedKeys, tapsInFlight;
    std::string scratch;  // "key:" and a key name
};

namespace Input {
float GetAxis(const std::string& name);
bool GetButton(const std::string& name);
bool GetButtonDown(const std::string& name);
bool GetButtonUp(const std::string& name);
bool GetKey(const std::string& key);
bool GetKeyDown(const std::string& key);
InputState& State();  // of the world on this thread
}  // namespace Input

}  // namespace eng
