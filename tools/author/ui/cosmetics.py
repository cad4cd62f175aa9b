"""The shop's items: skins (an outfit of primitives worn on every character), brick
styles (the pieces of the brick template, in its child order) and colours (the
palette's load order). Shared by the shop canvas and the character prefabs."""


def mr(mesh, color, pos, rot=None, name="Part"):
    o = {"name": name, "position": list(pos)}
    if rot:
        o["rotation"] = list(rot)
    o["components"] = [{"type": "Render.MeshRenderer", "mesh": mesh, "material": {"kind": "lit", "color": color}}]
    return o


def cyl(r, h):
    return {"primitive": "cylinder", "radius": r, "height": h}


def sph(r):
    return {"primitive": "sphere", "radius": r}


def cap(r, h):
    return {"primitive": "capsule", "radius": r, "height": h}


def box(x, y, z):
    return {"primitive": "box", "size": [x, y, z]}


# (name, group, icon colour, parts in the body's space: the head's centre is at y 0.75).
SKINS = [
    ("Classic", "Classic", "#C8C8C8", []),
    ("Cap", "Hats", "#D83A3A", [mr(cyl(0.27, 0.12), "#D83A3A", (0, 0.95, 0)),
                                mr(box(0.34, 0.03, 0.24), "#D83A3A", (0, 0.9, 0.24))]),
    ("TopHat", "Hats", "#222222", [mr(cyl(0.19, 0.42), "#222222", (0, 1.17, 0)),
                                   mr(cyl(0.32, 0.03), "#222222", (0, 0.97, 0)),
                                   mr(cyl(0.195, 0.07), "#B02A2A", (0, 1.03, 0))]),
    ("ChefHat", "Hats", "#F4F4F4", [mr(cyl(0.22, 0.28), "#F4F4F4", (0, 1.06, 0)),
                                    mr(sph(0.27), "#FFFFFF", (0, 1.27, 0))]),
    ("Crown", "Royal", "#F2C230", [mr(cyl(0.22, 0.14), "#F2C230", (0, 1.0, 0))] +
     [mr(sph(0.05), "#E0402A" if i % 2 else "#3AA0E0", (0.2 * c, 1.1, 0.2 * s))
      for i, (c, s) in enumerate([(1, 0), (0, 1), (-1, 0), (0, -1)])]),
    ("Halo", "Royal", "#FFF08A", [mr(cyl(0.3, 0.03), "#FFF08A", (0, 1.25, 0)),
                                  mr(cyl(0.22, 0.035), "#C8C8C8", (0, 1.25, 0))]),
    ("Astronaut", "Space", "#FFFFFF", [mr(sph(0.36), "#F4F6FA", (0, 0.76, 0)),
                                       mr(box(0.4, 0.2, 0.1), "#27324A", (0, 0.78, 0.31)),
                                       mr(box(0.36, 0.42, 0.2), "#DADFE8", (0, 0.1, -0.34))]),
    ("Antenna", "Space", "#40D0A0", [mr(cap(0.03, 0.42), "#777777", (0, 1.15, 0)),
                                     mr(sph(0.08), "#40D0A0", (0, 1.38, 0))]),
    ("Bunny", "Animals", "#F8B8D0", [mr(cap(0.065, 0.48), "#FFFFFF", (-0.11, 1.14, 0), (0, 0, 10)),
                                     mr(cap(0.065, 0.48), "#FFFFFF", (0.11, 1.14, 0), (0, 0, -10)),
                                     mr(cap(0.035, 0.3), "#F8B8D0", (-0.115, 1.15, 0.04), (0, 0, 10)),
                                     mr(cap(0.035, 0.3), "#F8B8D0", (0.115, 1.15, 0.04), (0, 0, -10))]),
    ("Viking", "Animals", "#E8DDB8", [mr(sph(0.275), "#8A8F99", (0, 0.8, 0)),
                                      mr(cap(0.055, 0.34), "#E8DDB8", (-0.27, 1.0, 0), (0, 0, 40)),
                                      mr(cap(0.055, 0.34), "#E8DDB8", (0.27, 1.0, 0), (0, 0, -40))]),
]

# Names of the brick template's style pieces, in child order, with a shop icon.
BRICK_STYLES = [("Box", None), ("RoundedBox", "builtin:RoundedRect"), ("Cylinder", "builtin:Circle"),
                ("Capsule", "builtin:RoundedRect")]


def outfits(player_only_preview=False):
    """The Outfits object of a character body: one group per family, one CharacterGFX
    per skin, all hidden until a skin is announced."""
    groups = {}
    order = []
    for index, (name, group, _, parts) in enumerate(SKINS):
        if group not in groups:
            groups[group] = []
            order.append(group)
        groups[group].append({"name": name, "active": index == 0,
                              "components": [{"type": "Zelvan.Entity.CharacterGfxes.CharacterGFX", "index": index}],
                              "children": [dict(p, name=f"{p['name']}{k}") for k, p in enumerate(parts)]})
    return {"name": "Outfits", "children": [{"name": g, "children": groups[g]} for g in order]}
