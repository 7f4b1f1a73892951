// Bases of the UI widgets: Widget (what the UI snapshot lists), Graphic (a widget
// with a colour: labels, images), Selectable (a control with an interactable flag:
// buttons, toggles), plus the canvas group that fades and locks a subtree and the
// layout box. Depends on engine/GameObject.h (components, designer fields).
#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"

namespace eng {

// The layout box of a UI object, kept beside its Transform (which still carries
// the scale that pulses and shakes change). One point of the parent's box (anchor,
// 0..1 per axis, y up: (0.5, 1) is the top centre) plus an offset in canvas pixels
// gives where the box's pivot sits. The parent's box is that of the nearest
// ancestor with a RectTransform, else the whole canvas.
class RectTransform : public Component {
public:
    Vector2 anchor{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 size{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    static void Describe(Fields<RectTransform>& f) {
        f.Add("anchor", &RectTransform::anchor);
        f.Add("anchoredPosition", &RectTransform::anchoredPosition);
        f.Add("size", &RectTransform::size);
        f.Add("pivot", &RectTransform::pivot);
    }
};

// Multiplies the alpha of every widget on its object and below it, and can make
// the controls there non-interactable as a whole.
class CanvasGroup : public Component {
public:
    bool interactable = true;

    float alpha() const { return Mathf::Clamp01(alphaValue); }
    void SetAlpha(float a) { alphaValue = Mathf::Clamp01(a); }

    static void Describe(Fields<CanvasGroup>& f) {
        f.Add("alpha", &CanvasGroup::alphaValue);
        f.Add("interactable", &CanvasGroup::interactable);
    }

private:
    float alphaValue = 1;
};

// Product of the alphas of the canvas groups on `go` and its ancestors (enabled
// groups only); 1 with none.
float GroupAlpha(const GameObject& go);
// False when an enabled canvas group on `go` or an ancestor is not interactable.
bool GroupsInteractable(const GameObject& go);

// What the UI snapshot lists. Its entry holds the object path, the kind, the
// group alpha and the layout box; the widget adds its own values.
class Widget : public Component {
public:
    virtual const char* Kind() const = 0;
    virtual void WriteSnapshot(nlohmann::json& entry) const = 0;
};

class Graphic : public Widget {
public:
    Color color = Color::White();

protected:
    template <class T>
    static void DescribeGraphic(Fields<T>& f) {
        f.Add("color", &T::color);
    }
};

// A control that the player (front end), a bot or a test can operate. It reacts
// only while interactable, enabled, active in the hierarchy and not locked by a
// canvas group above it.
class Selectable : public Widget {
public:
    bool interactable = true;
    bool IsInteractable() const;

protected:
    template <class T>
    static void DescribeSelectable(Fields<T>& f) {
        f.Add("interactable", &T::interactable);
    }
};

nlohmann::json ToJson(const Color& c);

}  // namespace eng
