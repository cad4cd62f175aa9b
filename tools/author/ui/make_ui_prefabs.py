#!/usr/bin/env python3
"""Writes the screens' canvases (assets/prefabs/ui/*.json) and the name tag of the
characters (assets/prefabs/NameTag.json). Layout is in reference units of the
1080 x 1920 portrait canvas. Texts are left empty where the game fills them from its
text tables; what stays authored here is layout, colour and which control calls what.
Run it again after changing it; the files it writes are committed."""
import json
import pathlib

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

def game_canvas():
    return obj("GameCanvas", canvas_components(0) + [
        {"type": "GameCanvas", "keyPanel": {"ref": "KeyPanel"}, "gamePause": {"ref": "PausePanel"}},
    ], [
        obj("LevelLabel", [rect((0.5, 1), size=(900, 120), pos=(0, -60), pivot=(0.5, 1)),
                           text(72, "#FFFFFF", UPPER_CENTER), {"type": "Zelvan.UI.LevelCaption"}]),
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
            {"name": "EndCanvas", "prefab": "prefabs/ui/EmptyCanvas.json"},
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
    write(ui / "SettingsCanvas.json", settings_canvas())
    write(ui / "ExitCanvas.json", exit_canvas())
    write(ui / "FloatTipCanvas.json", float_tip_canvas())
    write(ui / "EmptyCanvas.json", empty_canvas("Canvas", 20))
    write(ui / "ShopCanvas.json", empty_canvas("ShopCanvas", 20, back="ShopToStartCanvas"))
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
            objects.append(o)
        # Its own root, first: the language is set before anything reads a text, and
        # the first localizer of a run is kept across scene loads.
        objects.insert(0, {"name": "Localizer", "components": [{"type": "Zelvan.Translation.Localizer", "lang": 1}]})
        doc["objects"] = objects
        write(path, doc)


if __name__ == "__main__":
    main()
