// Input of a frame: named axes, buttons and keys, set by the front end, a bot or
// a test, and latched at the start of each frame so that "pressed this frame"
// is stable for the whole frame.
#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    std::unordered_map<std::string, float> axes;
    std::unordered_set<std::string> wanted, held, down, up, tappedKeys, tapsInFlight;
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
