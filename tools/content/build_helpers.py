"""Small builders for scene objects, components, UI widgets and event calls, so the
generator reads as a description of each screen and level rather than as JSON."""


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def obj(name, id=None, comps=(), children=(), **kw):
    o = {}
    if id:
        o["id"] = id
    o["name"] = name
    for k in ("tag", "layer", "active", "position", "rotation", "scale"):
        if k in kw and kw[k] is not None:
            o[k] = kw[k]
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def call(target, component, method, arg=None):
    c = {"target": target if target.startswith("#") else "#" + target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def show(target, screen_id=None):
    return call(target, "ScreenElement", "Show")


def hide(target):
    return call(target, "ScreenElement", "Hide")


# ---------------------------------------------------------------- UI
# Canvas pixels of a 1920 x 1080 canvas; anchor (0..1, y up) in the parent's box.

TOP, BOTTOM, CENTER = [0.5, 1], [0.5, 0], [0.5, 0.5]
TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT = [0, 1], [1, 1], [0, 0], [1, 0]
LEFT, RIGHT = [0, 0.5], [1, 0.5]


def rect(anchor, pos, size, pivot=None):
    r = comp("RectTransform", anchor=anchor, anchoredPosition=pos, size=size)
    if pivot:
        r["pivot"] = pivot
    return r


def ui(name, anchor=CENTER, pos=(0, 0), size=(100, 100), comps=(), children=(), id=None, active=None, pivot=None):
    """`pivot` (0..1 of the box, default its centre) is the point of the box placed at
    anchor + pos: [0, 0.5] puts a box anchored at the left edge inside the parent."""
    return obj(name, id=id, comps=[rect(anchor, list(pos), list(size), pivot)] + list(comps), children=children,
               active=active)


def label(name, text, anchor=CENTER, pos=(0, 0), size=(400, 60), fontSize=32, color="#ffffff", id=None,
          active=None, enabled=None):
    t = comp("Text", text=text, fontSize=fontSize, color=color)
    if enabled is not None:
        t["enabled"] = enabled
    return ui(name, anchor, pos, size, [t], id=id, active=active)


def image(name, anchor=CENTER, pos=(0, 0), size=(100, 100), color="#ffffff", sprite=None, fill=None, id=None,
          children=(), active=None, enabled=None, extra=()):
    i = comp("Image", color=color)
    if sprite:
        i["sprite"] = sprite
    if fill is not None:
        i["fillAmount"] = fill
    if enabled is not None:
        i["enabled"] = enabled
    return ui(name, anchor, pos, size, [i] + list(extra), children=children, id=id, active=active)


def button(name, text, calls, anchor=CENTER, pos=(0, 0), size=(320, 90), color="#2d6cdf", id=None,
           fontSize=34, interactable=None, extra=(), children=(), active=None):
    b = comp("Button", onClick=list(calls))
    if interactable is not None:
        b["interactable"] = interactable
    kids = [label(name + "Label", text, CENTER, (0, 0), size, fontSize)] if text else []
    return ui(name, anchor, pos, size, [comp("Image", color=color, sprite="sprites/ui/panel.png"), b] + list(extra),
              children=kids + list(children), id=id, active=active)


def screen(name, element, category, visible, children, id=None, comps=(), color="#10141cd0", size=(1920, 1080),
           anchor=CENTER, pos=(0, 0), on_show=(), on_hide=(), fade=0.0):
    se = comp("ScreenElement", elementName=element, categoryName=category, startVisible=visible)
    if fade:
        se["fadeInTime"] = fade
        se["fadeOutTime"] = fade
    if on_show:
        se["onShowStarted"] = list(on_show)
    if on_hide:
        se["onHideStarted"] = list(on_hide)
    back = [comp("Image", color=color, sprite="sprites/ui/panel.png")] if color else []
    return ui(name, anchor, pos, size, [se, comp("CanvasGroup")] + back + list(comps), children=children, id=id)


# ---------------------------------------------------------------- 3D

def mesh(shape, size, color, emission=None, shadows=None):
    m = comp("MeshRenderer", shape=shape, size=list(size), color=color)
    if emission:
        m["emission"] = emission
    if shadows is not None:
        m["castShadows"] = shadows
    return m


def solid(name, pos, size, color, shape="Box", rotation=None, tag=None, layer=None, id=None, extra=()):
    """A static block: drawn and solid (a box collider of the same size). For walls and
    what stands against them."""
    return obj(name, id=id, position=list(pos), rotation=rotation, tag=tag, layer=layer,
               comps=[mesh(shape, size, color), comp("BoxCollider", size=list(size))] + list(extra))


def cover(name, pos, size, color, shape="Box", rotation=None, id=None):
    """Free-standing cover: drawn as given, solid as an upright capsule around it. The
    enemies walk straight at their goal and slide along what they touch; a flat face met
    head-on would hold them for good, a round one turns them aside."""
    sx, sy, sz = size
    radius = round(max(sx, sz) / 2, 3)
    return obj(name, id=id, position=list(pos), rotation=rotation,
               comps=[mesh(shape, size, color),
                      comp("CapsuleCollider", radius=radius, height=max(sy, 2 * radius))])
