// Showing and hiding screen elements, with their optional fades, and the
// look-up by address.
#include "kits/screens/ScreenElement.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Widget.h"
#include "kits/tweens/TweenService.h"

namespace kit {

// Shows and hides by switching the object's active flag, with a tween of the canvas group's alpha
// after the switch-on or before the switch-off when a fade applies. While a fade-out runs, hiding
// is true and the object still active, so Show, Hide and IsVisible check both. Calls by address go
// through Find to ScreenElements, which asks only the remembered owners again as long as this
// counter stands still; the constructors and the destructor move it.
std::atomic<uint64_t> ScreenElement::generation{0};

ScreenElement::ScreenElement() { generation.fetch_add(1, std::memory_order_acq_rel); }

// A service keeps its owners as raw pointers, so destruction must move the count too: an old list
// would otherwise be walked again with dead objects in it.
ScreenElement::~ScreenElement() { generation.fetch_add(1, std::memory_order_acq_rel); }

// settled, hiding and fade are left at their defaults: a copy taken in mid-fade starts unsettled
// and applies startVisible at its own Awake.
ScreenElement::ScreenElement(const ScreenElement& o)
    : eng::Component(o),
      elementName(o.elementName),
      categoryName(o.categoryName),
      startVisible(o.startVisible),
      fadeInTime(o.fadeInTime),
      fadeOutTime(o.fadeOutTime),
      onShowStarted(o.onShowStarted),
      onShowFinished(o.onShowFinished),
      onHideStarted(o.onHideStarted),
      onHideFinished(o.onHideFinished) {
    for (eng::Event* e : {&onShowStarted, &onShowFinished, &onHideStarted, &onHideFinished}) e->RemoveAllListeners();
    // A copy constructor does not run the default one, so it counts the new element itself.
    generation.fetch_add(1, std::memory_order_acq_rel);
}

void ScreenElement::Awake() {
    // Show sets settled before it activates the object, so an element with startVisible false that
    // is shown before its first wake is not switched off again here.
    if (settled) return;
    settled = true;
    if (!startVisible) gameObject()->SetActive(false);
}

bool ScreenElement::IsVisible() const { return gameObject()->activeInHierarchy() && !hiding; }

void ScreenElement::Show() {
    settled = true;
    eng::GameObject* go = gameObject();
    // The object's own flag counts, not its parents': under an inactive parent a shown element is
    // left alone. One that is fading out is still active but must pass.
    if (go->activeSelf() && !hiding) return;
    bool wasHiding = hiding;
    hiding = false;
    // Dropped first, as a fade-out's completion would deactivate the object again.
    fade.Kill();
    go->SetActive(true);
    onShowStarted.Invoke();
    eng::CanvasGroup* group = GetComponent<eng::CanvasGroup>();
    if (group && fadeInTime > 0) {
        if (!wasHiding) group->SetAlpha(0);  // a show during a fade-out comes back from where it was
        fade = go->world().Service<TweenService>().Fade(group, 1, fadeInTime);
        fade.SetUnscaled(true).SetLink(this).OnComplete([this] { onShowFinished.Invoke(); });
        return;
    }
    // With only fadeOutTime set, an interrupted fade-out may have left the alpha at, say, 0.4, so
    // it is restored. With both times 0 a group set to 0.5 stays at 0.5.
    if (group && (fadeInTime > 0 || fadeOutTime > 0)) group->SetAlpha(1);
    onShowFinished.Invoke();
}

void ScreenElement::Hide() {
    settled = true;
    eng::GameObject* go = gameObject();
    if (!go->activeSelf() || hiding) return;
    fade.Kill();
    onHideStarted.Invoke();
    eng::CanvasGroup* group = GetComponent<eng::CanvasGroup>();
    if (group && fadeOutTime > 0 && go->activeInHierarchy()) {
        hiding = true;
        fade = go->world().Service<TweenService>().Fade(group, 0, fadeOutTime);
        fade.SetUnscaled(true).SetLink(this).OnComplete([this] {
            // Cleared before the event, so a listener that calls Show finds a plain hidden element
            // and starts its fade from 0.
            hiding = false;
            gameObject()->SetActive(false);
            if (auto* g = GetComponent<eng::CanvasGroup>()) g->SetAlpha(1);  // ready for an instant show
            onHideFinished.Invoke();
        });
        return;
    }
    go->SetActive(false);
    onHideFinished.Invoke();
}

void ScreenElement::Describe(eng::Fields<ScreenElement>& f) {
    f.Add("elementName", &ScreenElement::elementName);
    f.Add("categoryName", &ScreenElement::categoryName);
    f.Add("startVisible", &ScreenElement::startVisible);
    f.Add("fadeInTime", &ScreenElement::fadeInTime);
    f.Add("fadeOutTime", &ScreenElement::fadeOutTime);
    f.Add("onShowStarted", &ScreenElement::onShowStarted);
    f.Add("onShowFinished", &ScreenElement::onShowFinished);
    f.Add("onHideStarted", &ScreenElement::onHideStarted);
    f.Add("onHideFinished", &ScreenElement::onHideFinished);
    f.Method("Show", &ScreenElement::Show);
    f.Method("Hide", &ScreenElement::Hide);
}

// ---------------------------------------------------------------- service

std::vector<ScreenElement*> ScreenElements(const eng::World& world) {
    // The saved walk belongs to the world's screen service; keeping it changes
    // nothing a caller of this const look-up can see.
    ScreenService& s = const_cast<eng::World&>(world).Service<ScreenService>();
    std::vector<ScreenElement*> out;
    // Read before the walk: an element made during it leaves the stored count behind, and the next
    // call walks again.
    uint64_t now = ScreenElement::Generation();
    if (s.ownersKnown && s.ownersGeneration == now) {
        // No element was made or destroyed since the walk, so every owner is alive
        // (destroying an object destroys its elements) and no other object holds one.
        out.reserve(s.owners.size());
        for (eng::GameObject* go : s.owners)
            if (world.IsSearchable(*go))
                for (const auto& c : go->Components())
                    if (auto* e = eng::ComponentCast<ScreenElement>(c.get()); e && !c->Destroying()) out.push_back(e);
        return out;
    }
    s.owners.clear();
    for (eng::GameObject* go : world.AllObjects()) {
        size_t before = out.size();
        for (ScreenElement* e : go->GetComponents<ScreenElement>()) out.push_back(e);
        // An object with two elements is stored once; stored twice, it would list its elements
        // double on the next call.
        if (out.size() > before) s.owners.push_back(go);
    }
    s.ownersGeneration = now;
    s.ownersKnown = !world.InBatch();
    return out;
}

std::vector<ScreenElement*> ScreenService::Elements() const { return ScreenElements(world); }

std::vector<ScreenElement*> ScreenService::Find(const std::string& elementName, const std::string& categoryName) const {
    std::vector<ScreenElement*> out;
    for (ScreenElement* e : Elements())
        if (e->elementName == elementName && e->categoryName == categoryName) out.push_back(e);
    return out;
}

// True means the address exists, even if each of its elements was shown already.
bool ScreenService::Show(const std::string& elementName, const std::string& categoryName) {
    auto found = Find(elementName, categoryName);
    if (found.empty()) {
        eng::Log::Warning("Screens: no element '" + elementName + "' in category '" + categoryName + "' to show");
        return false;
    }
    // Refs: a show may run wired calls that destroy or create elements.
    std::vector<eng::Ref<ScreenElement>> refs(found.begin(), found.end());
    for (auto& r : refs)
        if (r) r->Show();
    return true;
}

bool ScreenService::Hide(const std::string& elementName, const std::string& categoryName) {
    auto found = Find(elementName, categoryName);
    if (found.empty()) {
        eng::Log::Warning("Screens: no element '" + elementName + "' in category '" + categoryName + "' to hide");
        return false;
    }
    std::vector<eng::Ref<ScreenElement>> refs(found.begin(), found.end());
    for (auto& r : refs)
        if (r) r->Hide();
    return true;
}

bool ScreenService::IsVisible(const std::string& elementName, const std::string& categoryName) const {
    for (ScreenElement* e : Find(elementName, categoryName))
        if (e->IsVisible()) return true;
    return false;
}

namespace Screens {
ScreenService& Service() { return eng::World::Current().Service<ScreenService>(); }
}  // namespace Screens

}  // namespace kit
