#!/usr/bin/env python3
"""Writes the screens' canvases (assets/prefabs/ui/*.json) and the name tag of the
characters (assets/prefabs/NameTag.json). Layout is in reference units of the
1080 x 1920 portrait canvas. Texts are left empty where the game fills them from its
text tables; what stays authored here is layout, colour and which control calls what.
Run it again after changing it; the files it writes are committed."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import cosmetics  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[3] / "assets"
MANAGER = "/UI/UIManager"

MIDDLE_CENTER, UPPER_CENTER, MIDDLE_LEFT = 4, 1, 3


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "UI.RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def full():
    return rect((0, 0), (1, 1))


def canvas_components(order):
    return [full(), {"type": "UI.Canvas", "sortingOrder": order},
            {"type": "UI.CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920],
             "matchWidthOrHeight": 0.5}]


def image(color, sprite=None, raycast=True, **extra):
    c = {"type": "UI.Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
        if sprite == "builtin:RoundedRect":
            c["imageType"] = 1  # sliced: the corners keep their size on any panel
    c.update(extra)
    return c


def text(size, color="#FFFFFF", align=MIDDLE_CENTER, value="", rich=True):
    return {"type": "UI.Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "richText": rich, "raycastTarget": False}


def call(target, method, argument=None, dynamic=False, component=None):
    c = {"target": {"ref": target}, "method": method}
    if argument is not None:
        c["argument"] = argument
    if dynamic:
        c["dynamic"] = True
    if component:
        c["component"] = component
    return c


def button(*calls, colors=None):
    b = {"type": "UI.Button", "onClick": list(calls)}
    if colors:
        b["colors"] = colors
    return b


def obj(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, size, pos, box, color="#FFFFFF", align=MIDDLE_CENTER, anchor=(0.5, 0.5), value=""):
    return obj(name, [rect(anchor, size=box, pos=pos), text(size, color, align, value)])


def text_button(name, box, pos, fill, caption_size, calls, anchor=(0.5, 0.5), caption_color="#FFFFFF", caption=""):
    return obj(name, [rect(anchor, size=box, pos=pos), image(fill, "builtin:RoundedRect"), button(*calls)],
               [obj("Text", [full(), text(caption_size, caption_color, value=caption)])])


def dim():
    return obj("Dim", [full(), image([0, 0, 0, 0.6])])


# ---- start screen --------------------------------------------------------------------

def start_canvas():
    return obj("StartCanvas", canvas_components(10) + [
        {"type": "StartCanvas", "cashText": {"ref": "Coins/CashText"}, "enterNameText": {"ref": "NickNamePanel/EnterName"},
         "tapToStartText": {"ref": "TapToStart"}, "inputText": {"ref": "NickNamePanel/NameInput"},
         "inputNickName": {"ref": "NickNamePanel/NameInput"}, "NickNamePanel": {"ref": "NickNamePanel"},
         "keyPanel": {"ref": "KeyPanel"}, "shopImage": {"ref": "ShopButton"}, "settingImage": {"ref": "SettingsButton"}},
        {"type": "Zelvan.UI.UIStart", "levelText": {"ref": "LevelText"}, "txtRvButton": {"ref": "OfferButton/Text"},
         "btnRvButton": {"ref": "OfferButton"}},
    ], [
        # The whole screen is the tap that starts the level; the controls lie above it.
        obj("TapArea", [full(), image([0, 0, 0, 0]), button(call("..", "StartGame", component="Zelvan.UI.UIStart"))]),
        label("LevelText", 96, (0, -170), (900, 140), anchor=(0.5, 1)),
        obj("Coins", [rect((0, 1), size=(330, 110), pos=(200, -90)), image([0, 0, 0, 0.35], "builtin:RoundedRect", False)], [
            obj("Coin", [rect((0, 0.5), size=(76, 76), pos=(58, 0)), image("#FFC928", "builtin:Circle", False)]),
            obj("CashText", [rect((0, 0), (1, 1), pos=(40, 0)), text(60)]),
        ]),
        obj("SettingsButton", [rect((1, 1), size=(130, 130), pos=(-95, -95)), image("#FFFFFF", "Sprites/cn/Setting"),
                               button(call(MANAGER, "SettingsCanvasToggle", "1"))]),
        obj("ShopButton", [rect((1, 1), size=(130, 130), pos=(-95, -250)), image("#FFFFFF", "Sprites/cn/Shop"),
                           button(call(MANAGER, "StartToShopCanvas"))]),
        obj("NickNamePanel", [rect((0.5, 0.5), size=(760, 260), pos=(0, 260)), image([0, 0, 0, 0.35], "builtin:RoundedRect")], [
            label("EnterName", 54, (0, 70), (700, 80)),
            obj("NameInput", [rect((0.5, 0.5), size=(640, 100), pos=(0, -50)), image("#FFFFFF", "builtin:RoundedRect"),
                              {"type": "UI.InputField", "textComponent": {"ref": "Text"}, "characterLimit": 16,
                               "contentType": 0, "onEndEdit": [call(".", "ChangeNickInputed", dynamic=True)]},
                              {"type": "InputFieldEventHandler", "tipInvalidName": {"ref": "../Tip"}}],
                [obj("Text", [rect((0, 0), (1, 1)), text(52, "#333333", MIDDLE_CENTER, rich=False)])]),
            label("Tip", 36, (0, -125), (700, 50), color="#FF5050"),
        ], active=False),
        obj("KeyPanel", [rect((0.5, 1), size=(300, 80), pos=(0, -300))]),
        obj("OfferButton", [rect((0.5, 0), size=(520, 150), pos=(0, 700)), image("#3CC45A", "builtin:RoundedRect"),
                            button(call("..", "OnClick_RvButton", component="Zelvan.UI.UIStart"))],
            [obj("Text", [full(), text(58)])]),
        label("TapToStart", 104, (0, 420), (1000, 160), anchor=(0.5, 0)),
    ])


# ---- in-game canvas ------------------------------------------------------------------

LEVEL_SPRITES = "Sprites/Level/"
EMOJIS = [f"Sprites/Emojis/Smiley{i}" for i in range(4)]
KILL_TEXT_CLIP = "Animations/KillTextPop.json"


def level_strip():
    """Below the level caption: the three levels of the current group as dots joined by
    bars, green once played, between the unlock pictures at its ends."""
    step = 190
    numbers, bars, children = [], [], []
    children.append(obj("LeftImage", [rect((0.5, 0.5), size=(92, 92), pos=(-2 * step, 0)),
                                      image("#FFD54A", "builtin:Circle", False)]))
    for i in range(3):
        x = -1.5 * step + i * step
        numbers.append({"ref": f"Number{i}"})
        bars.append({"ref": f"Bar{i}"})
        children.append(obj(f"Number{i}", [rect((0.5, 0.5), size=(70, 70), pos=(x, 0)),
                                           image("#FFFFFF", LEVEL_SPRITES + "Gray", False),
                                           {"type": "LevelGroupNumber", "image": {"ref": "."},
                                            "green": LEVEL_SPRITES + "Green", "gray": LEVEL_SPRITES + "Gray"}]))
        children.append(obj(f"Bar{i}", [rect((0.5, 0.5), size=(step - 90, 22), pos=(x + step / 2, 0)),
                                        image("#FFFFFF", LEVEL_SPRITES + "BarGray", False),
                                        {"type": "LevelProgressBar", "image": {"ref": "."},
                                         "green": LEVEL_SPRITES + "BarGreen", "gray": LEVEL_SPRITES + "BarGray"}]))
    children.append(obj("RightImage", [rect((0.5, 0.5), size=(92, 92), pos=(2 * step, 0)),
                                       image("#FF8A3D", "builtin:Circle", False)]))
    return obj("LevelStrip", [rect((0.5, 1), size=(900, 100), pos=(0, -200)),
                              {"type": "LevelImageHandler", "leftImage": {"ref": "LeftImage"},
                               "rightImage": {"ref": "RightImage"}, "levelGroupNumbers": numbers,
                               "levelProgressBars": bars}], children)


def kill_text():
    """The pop-up when the player knocks an opponent off: a phrase and a smiley."""
    return obj("KillText", [rect((0.5, 0.5), size=(900, 150), pos=(0, 420)), text(96, "#FF3B5C"),
                            {"type": "Anim.Animation", "clips": [KILL_TEXT_CLIP]},
                            {"type": "KillText", "killText": {"ref": "."},
                             "smileyAnim": {"ref": "Smiley"}, "emojis": EMOJIS}], [
        obj("Smiley", [rect((0.5, 0.5), size=(150, 150), pos=(0, 150)), image("#FFFFFF", EMOJIS[0], False)]),
    ])


def kill_text_clip():
    """Pops the kill text in, holds it, shrinks it away and tells it the smiley can go."""
    keys = [[0, 0], [0.15, 1.25], [0.3, 1], [1.3, 1], [1.6, 0]]
    return {"name": "KillTextPop", "length": 1.6, "loop": False,
            "curves": [{"path": "", "property": "scale", "axis": a, "keys": keys} for a in range(3)],
            "events": [{"time": 1.6, "function": "AnimationEnded"}]}


def game_canvas():
    return obj("GameCanvas", canvas_components(0) + [
        {"type": "GameCanvas", "keyPanel": {"ref": "KeyPanel"}, "gamePause": {"ref": "PausePanel"}},
    ], [
        obj("LevelLabel", [rect((0.5, 1), size=(900, 120), pos=(0, -60), pivot=(0.5, 1)),
                           text(72, "#FFFFFF", UPPER_CENTER), {"type": "Zelvan.UI.LevelCaption"}]),
        level_strip(),
        kill_text(),
        obj("Joystick", [rect((0, 0), (1, 0.7)), image([1, 1, 1, 0]),
                         {"type": "UI.Joystick", "handleRange": 1, "deadZone": 0.05, "joystickType": 1}], [
            obj("Background", [rect((0.5, 0.3), size=(300, 300)), image([1, 1, 1, 0.55], "builtin:Ring", False)], [
                obj("Handle", [rect((0.5, 0.5), size=(130, 130)), image([1, 1, 1, 0.8], "builtin:Circle", False)]),
            ]),
        ]),
        obj("KeyPanel", [rect((0, 1), size=(300, 80), pos=(170, -200))], active=False),
        obj("PauseButton", [rect((1, 1), size=(110, 110), pos=(-85, -85)), image([0, 0, 0, 0.35], "builtin:Circle"),
                            button(call("../PausePanel", "SetPause", "1", component="GamePause"))], [
            obj("BarL", [rect((0.5, 0.5), size=(16, 48), pos=(-14, 0)), image("#FFFFFF", None, False)]),
            obj("BarR", [rect((0.5, 0.5), size=(16, 48), pos=(14, 0)), image("#FFFFFF", None, False)]),
        ]),
        # The pause overlay: any press on it resumes (its GamePause takes the pointer).
        obj("PausePanel", [full(), image([0, 0, 0, 0.55]), {"type": "GamePause"}], [
            obj("Play", [rect((0.5, 0.5), size=(220, 220)), image([1, 1, 1, 0.9], "builtin:Circle", False)]),
        ], active=False),
    ], active=False)


# ---- dialogs -------------------------------------------------------------------------

def switch_row(name, y, icon, on_sprite_handler):
    return obj(name, [rect((0.5, 0.5), size=(700, 150), pos=(0, y)), image([0, 0, 0, 0.06], "builtin:RoundedRect"),
                      button(call("../../..", on_sprite_handler, component="SettingsCanvas"))], [
        obj("Icon", [rect((0, 0.5), size=(110, 110), pos=(90, 0)), image("#4A5A78", icon, False)]),
        obj("Switch", [rect((1, 0.5), size=(190, 84), pos=(-130, 0)), image("#C9CED8", "builtin:RoundedRect", False),
                       {"type": "UI.Slider", "interactable": False, "transition": 0, "fillRect": {"ref": "Fill"},
                        "handleRect": {"ref": "Handle"}, "minValue": 0, "maxValue": 1, "wholeNumbers": True,
                        "value": 1}], [
            obj("Fill", [rect((0, 0), (1, 1)), image("#3CC45A", "builtin:RoundedRect", False)]),
            obj("Handle", [rect((0, 0.5), (0, 0.5), size=(76, 76)), image("#FFFFFF", "builtin:Circle", False)]),
        ]),
    ])


def settings_canvas():
    return obj("SettingsCanvas", canvas_components(30) + [
        {"type": "SettingsCanvas", "soundSlider": {"ref": "Panel/Rows/Sound/Switch"},
         "vibrationSlider": {"ref": "Panel/Rows/Vibration/Switch"}, "soundImage": {"ref": "Panel/Rows/Sound/Icon"},
         "vibrationImage": {"ref": "Panel/Rows/Vibration/Icon"},
         "soundSprites": ["Sprites/Settings/SoundOff", "Sprites/Settings/SoundOn"],
         "vibrationSprites": ["Sprites/Settings/VibrationOff", "Sprites/Settings/VibrationOn"],
         "toolButton": {"ref": "Panel/ToolButton"}, "settingsHeader": {"ref": "Panel/Header"},
         "privacyBtnText": {"ref": "Panel/Privacy/Text"}, "protocolBtnText": {"ref": "Panel/Protocol/Text"},
         "emailText": {"ref": "Panel/Email"}},
    ], [
        dim(),
        obj("Panel", [rect((0.5, 0.5), size=(860, 1000)), image("#F4F6FA", "builtin:RoundedRect")], [
            label("Header", 80, (0, 400), (700, 120), color="#2B3850"),
            text_button("Close", (110, 110), (360, 430), "#E05555", 64, [call(MANAGER, "SettingsCanvasToggle", "0")],
                        caption="X"),
            obj("Rows", [full()], [
                switch_row("Sound", 190, "Sprites/Settings/SoundOn", "OnSoundSwitch"),
                switch_row("Vibration", 10, "Sprites/Settings/VibrationOn", "OnVibrationSwitch"),
            ]),
            text_button("Privacy", (330, 110), (-175, -190), "#4A78D0", 46, [call("../..", "OnPrivacy", component="SettingsCanvas")]),
            text_button("Protocol", (330, 110), (175, -190), "#4A78D0", 46, [call("../..", "OnAgreement", component="SettingsCanvas")]),
            label("Email", 38, (0, -310), (760, 60), color="#6A7386"),
            obj("ToolButton", [rect((0.5, 0.5), size=(330, 100), pos=(0, -420)), image("#888888", "builtin:RoundedRect"),
                               button(call("../..", "OnTestTool", component="SettingsCanvas"))],
                [obj("Text", [full(), text(44, value="TEST")])], active=False),
        ]),
    ], active=False)


def exit_canvas():
    return obj("ExitCanvas", canvas_components(40) + [
        {"type": "ExitCanvas", "title": {"ref": "Panel/Title"}, "txtBtnExit": {"ref": "Panel/Exit/Text"},
         "txtBtnCancel": {"ref": "Panel/Cancel/Text"}},
    ], [
        dim(),
        obj("Panel", [rect((0.5, 0.5), size=(820, 520)), image("#F4F6FA", "builtin:RoundedRect")], [
            label("Title", 72, (0, 110), (760, 140), color="#2B3850"),
            text_button("Exit", (330, 130), (-180, -120), "#E05555", 56, [call("../..", "Exit", component="ExitCanvas")]),
            text_button("Cancel", (330, 130), (180, -120), "#3CC45A", 56, [call("../..", "Cancel", component="ExitCanvas")]),
        ]),
    ], active=False)


def float_tip_canvas():
    return obj("FloatTipCanvas", canvas_components(50) + [{"type": "FloatTipCanvas", "tip": {"ref": "Tips/Tip"}}], [
        obj("Tips", [full()], [
            obj("Tip", [rect((0.5, 0.5), size=(900, 120), pos=(0, 200)), {"type": "UI.CanvasGroup", "blocksRaycasts": False},
                        image([0, 0, 0, 0.6], "builtin:RoundedRect", False),
                        {"type": "FloatTip", "tipCanvas": {"ref": "."}, "txt": {"ref": "Text"}}],
                [obj("Text", [full(), text(54)])]),
        ]),
    ], active=False)


# ---- shop -----------------------------------------------------------------------------

SHOP = "/UI/ShopCanvas"
CASH = SHOP + "/TopBar/Coins/CashText"
PREVIEW = "/UI/ShopPreview"
# Item backgrounds by look: used, owned or affordable, not affordable, video item.
ITEM_LOOKS = ["#3CC45A", "#FFFFFF", "#9AA3B5", "#F2C230"]
RV_SKINS = {5}  # the halo comes with a video


def palette_colors():
    folder = ROOT / "Resources/Materials/PlayerAtlasColors"
    return [json.loads(f.read_text())["atlasColor"] for f in sorted(folder.glob("*.json"))]


def item_button(kind, index, icon_color, icon_sprite, preview, extra):
    fields = {"type": kind, "listIndex": index, "buttonBackground": {"ref": "."}, "b": {"ref": "."},
              "buttonImage": {"ref": "Icon"}, "valueText": {"ref": "PriceTag/Value"},
              "getText": {"ref": "PriceTag/Caption"}, "purchaseItem": {"ref": "PriceTag"},
              "rvPurchaseObj": {"ref": "RvBadge"}, "cashText": {"ref": CASH},
              "buttonBackgroundSprites": ["builtin:RoundedRect"] * 4, "buttonBackgroundColors": ITEM_LOOKS,
              "canBuySprite": "builtin:RoundedRect", "cannotBuySprite": "builtin:RoundedRect",
              "canBuyColor": "#2B8CE0", "cannotBuyColor": "#6A7386",
              "unlockedMat": icon_sprite or None, "lockedMat": icon_sprite or None}
    if preview:
        fields["cList"] = {"ref": preview}
    fields.update(extra)
    return obj(f"Item{index}", [rect(size=(230, 250)), image("#FFFFFF", "builtin:RoundedRect"),
                                {"type": "UI.Button", "onClick": [call(".", "ButtonClick", component=kind)]}, fields], [
        obj("Icon", [rect((0.5, 1), size=(120, 120), pos=(0, -72)), image(icon_color, icon_sprite, False)]),
        # Authored for narrow screens' badge scale (0.6 of the wide look).
        obj("PriceTag", [rect((0.5, 0), size=(340, 150), pos=(0, 62)), image("#2B8CE0", "builtin:RoundedRect", False)], [
            obj("Caption", [rect((0, 0.5), (1, 1)), text(50)]),
            obj("Coin", [rect((0, 0.25), size=(50, 50), pos=(70, 0)), image("#FFC928", "builtin:Circle", False)]),
            obj("Value", [rect((0, 0), (1, 0.5), pos=(26, 0)), text(58)]),
        ], active=False),
        obj("RvBadge", [rect((0.5, 0), size=(340, 110), pos=(0, 55)), image("#E05555", "builtin:RoundedRect", False)], [
            obj("Play", [rect((0, 0.5), size=(70, 70), pos=(70, 0)), image("#FFFFFF", "builtin:Circle", False)]),
            obj("Label", [rect((0, 0), (1, 1), pos=(40, 0)), text(58, value="AD")], active=False),
        ], active=False),
    ])


def item_panel(name, items, active):
    return obj(name, [rect((0, 0), (1, 1), size=(-40, -40)),
                      {"type": "UI.GridLayoutGroup", "cellSize": [230, 250], "spacing": [24, 24],
                       "padding": {"left": 26, "right": 26, "top": 20, "bottom": 20}, "childAlignment": 1,
                       "constraint": 1, "constraintCount": 4}], items, active=active)


def tab(name, kind, x, handler):
    return obj(name, [rect((0.5, 1), size=(320, 110), pos=(x, 60)), image("#C9CED8", "builtin:RoundedRect"),
                      button(call(SHOP, handler, component="ShopCanvas")),
                      {"type": "PanelButton", "buttonType": kind, "buttonImage": {"ref": "."}, "tabText": {"ref": "Text"},
                       "usedSprite": "builtin:RoundedRect", "unusedSprite": "builtin:RoundedRect",
                       "usedColor": "#FFB020", "unusedColor": "#C9CED8"}],
               [obj("Text", [full(), text(52, "#2B3850")])])


def shop_canvas():
    skins = [item_button("SkinObject", i, color, "builtin:Circle", PREVIEW + "/Character/Outfits",
                         {"_type": 0, "isRVUnlock": i in RV_SKINS})
             for i, (_, _, color, _) in enumerate(cosmetics.SKINS)]
    bricks = [item_button("CollectableObject", i, "#E8A33C", sprite, PREVIEW + "/Bricks", {})
              for i, (_, sprite) in enumerate(cosmetics.BRICK_STYLES)]
    colors = [item_button("ColorChange", i, "#FFFFFF", "builtin:Circle", None, {"skinColor": c})
              for i, c in enumerate(palette_colors())]
    return obj("ShopCanvas", canvas_components(20) + [{
        "type": "ShopCanvas", "skinPanel": {"ref": "Bottom/Panels/SkinPanel"},
        "collectablePanel": {"ref": "Bottom/Panels/CollectablePanel"}, "colorPanel": {"ref": "Bottom/Panels/ColorPanel"},
        "skinButton": {"ref": "Bottom/Tabs/Skins"}, "collectableButton": {"ref": "Bottom/Tabs/Blocks"},
        "colorButton": {"ref": "Bottom/Tabs/Colors"}, "cashText": {"ref": "TopBar/Coins/CashText"},
        "skin3DObject": {"ref": PREVIEW + "/Character"}, "collectable3DObject": {"ref": PREVIEW + "/Bricks"},
        "previewRoot": {"ref": PREVIEW}, "rvCoinButton": {"ref": "TopBar/FreeCoins"},
        "freeCoinText": {"ref": "TopBar/FreeCoins/Text"}}], [
        # The upper part stays open: the 3D preview stands there, in front of the camera.
        obj("TopBar", [rect((0, 1), (1, 1), size=(0, 260), pivot=(0.5, 1)), image([0, 0, 0, 0.35])], [
            obj("Coins", [rect((0, 1), size=(330, 110), pos=(200, -90)), image([0, 0, 0, 0.35], "builtin:RoundedRect", False)], [
                obj("Coin", [rect((0, 0.5), size=(76, 76), pos=(58, 0)), image("#FFC928", "builtin:Circle", False)]),
                obj("CashText", [rect((0, 0), (1, 1), pos=(40, 0)), text(60)]),
            ]),
            text_button("FreeCoins", (300, 110), (0, -90), "#3CC45A", 52,
                        [call("../..", "WatchRVForMoney", component="ShopCanvas")], anchor=(0.5, 1)),
            text_button("Close", (120, 120), (-90, -90), "#E05555", 64, [call(MANAGER, "ShopToStartCanvas")],
                        anchor=(1, 1), caption="X"),
        ]),
        obj("Bottom", [rect((0, 0), (1, 0), size=(0, 1060), pivot=(0.5, 0)), image("#F4F6FA", "builtin:RoundedRect")], [
            obj("Tabs", [rect((0, 1), (1, 1), size=(0, 0))], [
                tab("Skins", 0, -340, "OpenSkinPanel"), tab("Blocks", 1, 0, "OpenCollectiblePanel"),
                tab("Colors", 2, 340, "OpenColorPanel"),
            ]),
            obj("Panels", [rect((0, 0), (1, 1), size=(0, -40), pos=(0, -20))], [
                item_panel("SkinPanel", skins, True), item_panel("CollectablePanel", bricks, False),
                item_panel("ColorPanel", colors, False),
            ]),
        ]),
    ], active=False)


def character_body(color="#c8c8c8"):
    def part(name, mesh, pos):
        return {"name": name, "position": list(pos),
                "components": [{"type": "Render.MeshRenderer", "mesh": mesh, "material": {"kind": "lit", "color": color}}]}
    return [part("Torso", cosmetics.cap(0.32, 0.9), (0, 0, 0)), part("Head", cosmetics.sph(0.26), (0, 0.75, 0)),
            part("ArmL", cosmetics.cap(0.09, 0.6), (-0.3, 0.6, 0)), part("ArmR", cosmetics.cap(0.09, 0.6), (0.3, 0.6, 0)),
            part("LegL", cosmetics.cap(0.11, 0.7), (-0.13, -0.1, 0)), part("LegR", cosmetics.cap(0.11, 0.7), (0.13, -0.1, 0))]


def shop_preview():
    """The shop's 3D preview: a character wearing the chosen skin in the player's colour,
    and the brick styles. The shop stands it in front of the camera while it is open."""
    brick = json.loads((ROOT / "prefabs/Brick.json").read_text())
    model = next(c for c in brick["children"] if c["name"] == "Model")
    pieces = []
    for name, _ in cosmetics.BRICK_STYLES:
        src = next(c for c in model["children"] if c["name"] == name)
        piece = {"name": name, "active": not pieces, "scale": [1.6, 1.6, 1.6],
                 "components": [dict(src["components"][0], material={"kind": "lit", "color": "#E8A33C"})]}
        if "rotation" in src:
            piece["rotation"] = src["rotation"]
        pieces.append(piece)
    outfits = []
    for index, (name, _, _, parts) in enumerate(cosmetics.SKINS):
        outfits.append({"name": name, "active": index == 0,
                        "children": [dict(p, name=f"{p['name']}{k}") for k, p in enumerate(parts)]})
    body = character_body()
    return {"name": "ShopPreview", "active": False, "children": [
        {"name": "Character", "position": [0, -0.6, 0], "components": [
            {"type": "Zelvan.Utility.PlayerModelColorSetter",
             "modelRenderers": [{"renderer": {"ref": p["name"]}, "skinIndex": 0} for p in body]}],
         "children": body + [{"name": "Outfits", "components": [{"type": "Collectable3DList"}], "children": outfits}]},
        {"name": "Bricks", "position": [0, 0, 0], "active": False, "components": [{"type": "Collectable3DList"}],
         "children": pieces},
    ]}


def dress_characters():
    """Every character prefab wears the outfits; the player's setter shows the chosen one."""
    for prefab, setter in (("Player.json", "PlayerCharacterGFXSetter"), ("AICharacter.json", "AICharacterGFXSetter")):
        path = ROOT / "prefabs" / prefab
        doc = json.loads(path.read_text(encoding="utf-8"))
        kind = "Zelvan.Entity.CharacterGfxes." + setter
        # Keep the setter where it stands: other tools add components after it, and a
        # moved entry would rewrite the prefab on every run.
        components = doc["components"]
        at = next((i for i, c in enumerate(components) if c["type"].startswith("Zelvan.Entity.CharacterGfxes.")), None)
        components[:] = [c for c in components if not c["type"].startswith("Zelvan.Entity.CharacterGfxes.")]
        components.insert(len(components) if at is None else at, {"type": kind})
        body = next(c for c in doc["children"] if c["name"] == "Body")
        body["children"] = [c for c in body["children"] if c["name"] != "Outfits"] + [cosmetics.outfits()]
        path.write_text(json.dumps(doc, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")


def empty_canvas(name, order, back=None):
    """A screen another part of the game fills; the transitions to it are real."""
    children = []
    if back:  # a way back for the player until the screen is built
        children = [dim(), text_button("Back", (300, 120), (0, -700), "#4A78D0", 56, [call(MANAGER, back)])]
    return obj(name, canvas_components(order), children, active=False)


def ui_root():
    return {
        "name": "UI",
        "children": [
            obj("UnlockManager", [{"type": "UnlockManager", "skinMain": {"ref": SHOP + "/Bottom/Panels/SkinPanel"},
                                   "collectableMain": {"ref": SHOP + "/Bottom/Panels/CollectablePanel"},
                                   "colorMain": {"ref": SHOP + "/Bottom/Panels/ColorPanel"}}]),
            shop_preview(),
            obj("UIManager", [{
                "type": "UIManager",
                "startCanvas": {"ref": "/UI/StartCanvas"}, "gameCanvas": {"ref": "/UI/GameCanvas"},
                "addSpeedCanvas": {"ref": "/UI/AddSpeedCanvas"}, "endCanvas": {"ref": "/UI/EndCanvas"},
                "settingsCanvas": {"ref": "/UI/SettingsCanvas"}, "firstToPlaneCanvas": {"ref": "/UI/FirstToPlaneCanvas"},
                "shopCanvas": {"ref": "/UI/ShopCanvas"}, "skinProgressCanvas": {"ref": "/UI/SkinProgressCanvas"},
                "preBonusCanvas": {"ref": "/UI/PreBonusCanvas"}, "chestCanvas": {"ref": "/UI/ChestCanvas"},
                "reviveCanvas": {"ref": "/UI/ReviveCanvas"}, "loadingCanvas": {"ref": "/UI/LoadingCanvas"},
                "exitCanvas": {"ref": "/UI/ExitCanvas"}, "testToolCanvas": {"ref": "/UI/TestToolCanvas"},
                "floatTipCanvas": {"ref": "/UI/FloatTipCanvas"},
            }]),
            {"name": "LoadingCanvas", "active": False, "components": [{"type": "LoadingScreenScene"}]},
            {"name": "GameCanvas", "prefab": "prefabs/ui/GameCanvas.json"},
            {"name": "StartCanvas", "prefab": "prefabs/ui/StartCanvas.json"},
            {"name": "AddSpeedCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            {"name": "FirstToPlaneCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            {"name": "ReviveCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            # The results canvas is written by make_end_canvas.py; it opens at the race's end.
            {"name": "EndCanvas", "prefab": "prefabs/ui/EndCanvas.json", "active": False},
            {"name": "SkinProgressCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            {"name": "PreBonusCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            {"name": "ChestCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            {"name": "ShopCanvas", "prefab": "prefabs/ui/ShopCanvas.json"},
            {"name": "TestToolCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
            {"name": "SettingsCanvas", "prefab": "prefabs/ui/SettingsCanvas.json"},
            {"name": "ExitCanvas", "prefab": "prefabs/ui/ExitCanvas.json"},
            {"name": "FloatTipCanvas", "prefab": "prefabs/ui/FloatTipCanvas.json"},
        ],
    }


def name_tag():
    """Above a character's head: a world-space canvas 4 m wide (400 units at 0.01)."""
    return {
        "name": "NameTag", "position": [0, 2.45, 0], "scale": [0.01, 0.01, 0.01],
        "components": [
            rect(size=(400, 90)), {"type": "UI.Canvas", "renderMode": 2},
            {"type": "Zelvan.UI.PlayerCanvasHandler", "playerNick": {"ref": "Rich"}, "playerNickText": {"ref": "Name"},
             "marker": {"ref": "Marker"}, "isPlayer": False},
        ],
        "children": [
            obj("Name", [full(), text(40, "#FFFFFF", MIDDLE_CENTER, rich=False)]),
            obj("Rich", [full(), text(40, "#FFFFFF", MIDDLE_CENTER)], active=False),
            obj("Marker", [rect((0.5, 0), size=(40, 40), pos=(0, -30)), image("#FFFFFF", "builtin:Circle", False)],
                active=False),
        ],
    }


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def main():
    ui = ROOT / "prefabs/ui"
    write(ui / "StartCanvas.json", start_canvas())
    write(ui / "GameCanvas.json", game_canvas())
    write(ROOT / KILL_TEXT_CLIP, kill_text_clip())
    write(ui / "SettingsCanvas.json", settings_canvas())
    write(ui / "ExitCanvas.json", exit_canvas())
    write(ui / "FloatTipCanvas.json", float_tip_canvas())
    write(ui / "EmptyCanvas.json", empty_canvas("Canvas", 20))
    write(ui / "ShopCanvas.json", shop_canvas())
    dress_characters()
    write(ui / "UI.json", ui_root())
    write(ROOT / "prefabs/NameTag.json", name_tag())
    # Every level scene and the bonus scene share the UI prefab.
    for scene in ("Level1", "Level2", "Level3", "BonusScene"):
        path = ROOT / "scenes" / (scene + ".json")
        doc = json.loads(path.read_text(encoding="utf-8"))
        objects = []
        for o in doc["objects"]:
            if o.get("name") == "Localizer":
                continue
            if o.get("name") == "UI":
                o = {"name": "UI", "prefab": "prefabs/ui/UI.json"}
                # The balance lives beside the screens that show and spend it.
                if not any(x.get("name") == "MoneyManager" for x in doc["objects"]):
                    objects.append({"name": "MoneyManager", "components": [{"type": "MoneyManager"}]})
            for c in o.get("components", []):
                # The unlocks announce the player's colour; the palette waits for them.
                if c.get("type") == "Zelvan.DataHolders.ColorHolder":
                    c.pop("applyDefaultChoice", None)
            objects.append(o)
        # Its own root, first: the language is set before anything reads a text, and
        # the first localizer of a run is kept across scene loads.
        objects.insert(0, {"name": "Localizer", "components": [{"type": "Zelvan.Translation.Localizer", "lang": 1}]})
        doc["objects"] = objects
        write(path, doc)


if __name__ == "__main__":
    main()
