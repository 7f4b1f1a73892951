// The screen framework: screens and panels placed in scene data as elements named
// by (element name, category name), shown and hidden by that address through the
// per-world ScreenService (or the Screens:: shorthands for the current world).
// Depends on the engine (objects, events, log), the canvas group and the tweens.
//
// Showing activates the element's object; hiding deactivates it. The visible
// state changes at once, so the game, the front end and tests read it in the same
// call. An element may also fade: with fadeInTime / fadeOutTime above 0 and a
// CanvasGroup on its object, showing fades the group from 0 to 1 and hiding fades
// it to 0 and then deactivates the object (it reads as hidden from the start of
// the fade). Fades run on unscaled time, so a panel shown over a paused game
// (time scale 0) still comes in. Without fades everything is instant.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "kits/tweens/Tween.h"

namespace kit {

// Events, for scene wiring: onShowStarted when a show begins (the object is
// already active), onShowFinished when it is fully in (at once without a fade);
// likewise onHideStarted (object still active) and onHideFinished (object
// inactive). Nothing is raised for a show of a shown element or a hide of a
// hidden one.
class ScreenElement : public eng::Component {
public:
    std::string elementName;
    std::string categoryName;
    bool startVisible = true;  // applied when the element first wakes, unless shown or hidden before
    float fadeInTime = 0;      // seconds, unscaled
    float fadeOutTime = 0;
    eng::Event onShowStarted, onShowFinished, onHideStarted, onHideFinished;

    ScreenElement();
    ScreenElement(const ScreenElement& other);  // wired calls kept, code listeners and fades not
    ~ScreenElement() override;
    ScreenElement& operator=(const ScreenElement&) = delete;  // its copy is hand-written: never reused

    void Show();
    void Hide();
    // Its object is active in the hierarchy and it is not fading out.
    bool IsVisible() const;

    void Awake() override;

    static void Describe(eng::Fields<ScreenElement>& f);

    // Counts every element made or destroyed anywhere in the process; the element
    // lists of the services (ScreenElements) are kept while it stays the same.
    static uint64_t Generation() { return generation.load(std::memory_order_acquire); }

private:
    static std::atomic<uint64_t> generation;
    bool settled = false;  // start visibility applied, or overridden by Show/Hide
    bool hiding = false;   // fading out; the object goes inactive at the end
    Tween fade;
};

// Elements by address in one world. Several elements may share an address: each
// operation then applies to all of them. The service looks in the world's loaded
// scenes (active objects and inactive ones); the answer always matches a walk over
// every object (see ScreenElements for how the walk is saved).
class ScreenService {
public:
    explicit ScreenService(eng::World& world) : world(world) {}

    // Answer false, with a warning in the log, when no element has the address;
    // nothing else happens then.
    bool Show(const std::string& elementName, const std::string& categoryName);
    bool Hide(const std::string& elementName, const std::string& categoryName);
    // False for an unknown address (not logged: a question, not a command).
    bool IsVisible(const std::string& elementName, const std::string& categoryName) const;

    std::vector<ScreenElement*> Find(const std::string& elementName, const std::string& categoryName) const;
    std::vector<ScreenElement*> Elements() const;  // every element, in creation order

private:
    friend std::vector<ScreenElement*> ScreenElements(const eng::World& world);
    // The objects that held elements at the last walk, in creation order, and the
    // element generation then; kept only from a walk outside a construction batch.
    std::vector<eng::GameObject*> owners;
    uint64_t ownersGeneration = 0;
    bool ownersKnown = false;
    eng::World& world;
};

// Every element of a world's loaded scenes, active or not, in creation order.
// Walking every object and component for them would cost more than a frame, so
// the objects that hold elements are remembered from the last walk, and only
// asked again for their elements (which also drops destroyed and unloaded ones).
// A new walk is due when any element was made or destroyed since (the process
// wide generation), and after a walk made during a batch (objects staged in it
// become searchable at its end without a new element). Names, parents and
// activation do not change which elements exist, so they need no new walk.
std::vector<ScreenElement*> ScreenElements(const eng::World& world);

// The screen service of the world running on this thread.
namespace Screens {
ScreenService& Service();
inline bool Show(const std::string& element, const std::string& category) { return Service().Show(element, category); }
inline bool Hide(const std::string& element, const std::string& category) { return Service().Hide(element, category); }
inline bool IsVisible(const std::string& element, const std::string& category) {
    return Service().IsVisible(element, category);
}
}  // namespace Screens

}  // namespace kit
