#!/usr/bin/env python3
"""Writes the results canvas (assets/prefabs/ui/EndCanvas.json): the balance with its coin
icon, the normal panel with its won and lost looks (banner, level, standings rows with
their pay, collect x2 / skip / no-thanks buttons) and the coin payout. Layout in reference
units of the 1080 x 1920 portrait canvas; the buttons keep above the podium and the bottom
third, where the channel's banner and message block go. Texts the game fills stay empty here."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_ui_prefabs import (ROOT, MIDDLE_CENTER, MIDDLE_LEFT, call, button, full, image, obj, rect,  # noqa: E402
                             text, write)

MIDDLE_RIGHT = 5
ROW_PAYS = (100, 95, 90, 0)  # place 1 is the base of the first-place formula; row 4 is paid by rule
ROW_COLORS = ("#F5B82E", "#C8D0DA", "#D98C4A", "#8A94A6")  # gold, silver, bronze, the rest
GOLD = "#FFC928"


def coin(name, size, pos, anchor=(0.5, 0.5)):
    return obj(name, [rect(anchor, size=(size, size), pos=pos), image(GOLD, "builtin:Circle", False)],
               [obj("Shine", [rect((0.5, 0.5), size=(size * 0.55, size * 0.55)), image("#FFE58A", "builtin:Ring", False)])])


def row(index):
    """One standings row, 900 wide: place badge, name, pay with a coin."""
    y = -index * 100
    return obj(f"Row{index + 1}", [
        rect((0.5, 1), size=(900, 90), pos=(0, y), pivot=(0.5, 1)),
        image([0, 0, 0, 0.6], "builtin:RoundedRect", False),
        {"type": "StandingObject", "playerName": {"ref": "Name"}, "playerStanding": {"ref": "Badge/Place"},
         "cashText": {"ref": "Cash"}, "cash": ROW_PAYS[index], "playerObj": {"ref": "Highlight"},
         "standingImage": {"ref": "Badge"}},
    ], [
        obj("Highlight", [full(), image([1, 1, 1, 0.22], "builtin:RoundedRect", False)], [
            obj("Edge", [rect((0, 0), (0, 1), size=(14, -16), pos=(18, 0)), image(GOLD, "builtin:RoundedRect", False)]),
        ], active=False),
        obj("Badge", [rect((0, 0.5), size=(76, 76), pos=(66, 0)), image(ROW_COLORS[index], "builtin:Circle", False)], [
            obj("Place", [full(), text(46, "#2A2A2A")]),
        ]),
        obj("Name", [rect((0, 0), (1, 1), size=(-400, 0), pos=(-20, 0)), text(46, align=MIDDLE_LEFT, rich=False)]),
        coin("Coin", 50, (-55, 0), anchor=(1, 0.5)),
        obj("Cash", [rect((1, 0.5), size=(200, 80), pos=(-190, 0)), text(50, GOLD, MIDDLE_RIGHT)]),
    ])


def rows():
    return obj("Rows", [rect((0.5, 1), size=(900, 390), pos=(0, -400), pivot=(0.5, 1))], [row(i) for i in range(4)])


def banner(name, color):
    """The result in big letters over a ribbon; a canvas group fades it."""
    return obj(name, [rect((0.5, 1), size=(1000, 180), pos=(0, -235)), {"type": "UI.CanvasGroup", "alpha": 1}], [
        obj("Ribbon", [rect((0.5, 0.5), size=(940, 150)), image(color, "builtin:RoundedRect", False)]),
        obj("Text", [full(), text(110, "#FFFFFF")]),
    ])


def reward_button(name, box, pos, fill, handler, method, caption_name, amount_name=None):
    """A video button: the amount with a coin above its caption; the caption alone when it pays no amount."""
    children = []
    if amount_name:
        children += [
            coin("Coin", 56, (-95, 26)),
            obj(amount_name, [rect((0.5, 0.5), size=(220, 70), pos=(60, 26)), text(60, "#FFFFFF", MIDDLE_LEFT)]),
            obj(caption_name, [rect((0.5, 0.5), size=(box[0] - 40, 56), pos=(0, -36)), text(44, "#FFFFFF")]),
        ]
    else:
        children += [obj(caption_name, [rect((0, 0), (1, 1)), text(50, "#FFFFFF")])]
    children.append(obj("Video", [rect((0, 1), size=(64, 64), pos=(34, -34)), image("#FFFFFF", "builtin:Circle", False)],
                        [obj("Label", [full(), text(30, "#2A2A2A", value="AD")])]))
    return obj(name, [rect((0.5, 1), size=box, pos=pos), image(fill, "builtin:RoundedRect"),
                      button(call("..", method, component=handler))], children)


def no_thanks(handler):
    return obj("NoThanksButton", [rect((0.5, 1), size=(440, 90), pos=(0, -1010)), image([0, 0, 0, 0.45], "builtin:RoundedRect"),
                                  button(call("..", "OnNoThanks", component=handler))],
               [obj("Text", [full(), text(50, "#FFFFFF")])])


def handler_refs():
    return {"objects": [{"ref": f"Rows/Row{i + 1}"} for i in range(4)], "cashText": {"ref": "../../Balance/CashText"},
            "ca3D": {"ref": "../../Payout"}}


def win_panel():
    h = "WinObjectHandler"
    return obj("WinPanel", [full(), dict({"type": h, **handler_refs(),
                                          "winCollectButton": {"ref": "CollectButton"},
                                          "winNoThanksButton": {"ref": "NoThanksButton"},
                                          "victoryBanner": {"ref": "Banner"}, "victoryBannerText": {"ref": "Banner/Text"},
                                          "levelText": {"ref": "LevelText"}, "rvText": {"ref": "CollectButton/Caption"},
                                          "winCollectText": {"ref": "CollectButton/Amount"},
                                          "noThanksText": {"ref": "NoThanksButton/Text"}})], [
        banner("Banner", "#E8A317"),
        obj("LevelText", [rect((0.5, 1), size=(900, 80), pos=(0, -355)), text(60, "#FFFFFF")]),
        rows(),
        reward_button("CollectButton", (620, 150), (0, -880), "#3CC45A", h, "OnCollect", "Caption", "Amount"),
        no_thanks(h),
    ], active=False)


def loss_panel():
    h = "LossObjectHandler"
    return obj("LossPanel", [full(), dict({"type": h, **handler_refs(),
                                           "failBanner": {"ref": "Banner"}, "failBannerText": {"ref": "Banner/Text"},
                                           "loseCollectButton": {"ref": "CollectButton"},
                                           "loseSkipButton": {"ref": "SkipButton"},
                                           "loseNoThanksButton": {"ref": "NoThanksButton"},
                                           "loseCollectText": {"ref": "CollectButton/Amount"},
                                           "loseRvText": {"ref": "CollectButton/Caption"},
                                           "loseSkipStageText": {"ref": "SkipButton/Caption"},
                                           "noThanksText": {"ref": "NoThanksButton/Text"}})], [
        banner("Banner", "#B8433C"),
        rows(),
        reward_button("CollectButton", (470, 150), (-250, -880), "#3CC45A", h, "OnCollect", "Caption", "Amount"),
        reward_button("SkipButton", (470, 150), (250, -880), "#4A78D0", h, "OnSkip", "Caption"),
        no_thanks(h),
    ], active=False)


def end_canvas():
    return obj("EndCanvas", [
        full(), {"type": "UI.Canvas", "sortingOrder": 10},
        {"type": "UI.CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "EndCanvas", "normalPanel": {"ref": "NormalPanel"}, "bonusPanel": {"ref": "BonusPanel"},
         "coinImage": {"ref": "Balance/Coin"}, "mainCashText": {"ref": "Balance/CashText"}},
    ], [
        # Taps stop at the panel; the shade darkens the scene behind the texts only, so
        # the podium below stays lit.
        obj("NormalPanel", [full(), image([0, 0, 0, 0], raycast=True),
                            {"type": "NormalLevelEnd", "winObjects": [{"ref": "WinPanel"}],
                             "lossObjects": [{"ref": "LossPanel"}], "rotatingSun": {"ref": "Sun"},
                             "winColor": [1.0, 0.83, 0.3, 0.35], "failColor": [0.55, 0.62, 0.78, 0.25]}], [
            obj("Shade", [rect((0, 1), (1, 1), size=(0, 960), pivot=(0.5, 1)), image([0.04, 0.05, 0.1, 0.55], raycast=False)]),
            obj("Sun", [rect((0.5, 1), size=(700, 700), pos=(0, -260)), image([1, 1, 1, 0.3], "builtin:Ring", False)]),
            win_panel(),
            loss_panel(),
        ], active=False),
        obj("BonusPanel", [full()], active=False),
        obj("Balance", [rect((0, 1), size=(330, 110), pos=(200, -90)), image([0, 0, 0, 0.35], "builtin:RoundedRect", False)], [
            coin("Coin", 76, (58, 0), anchor=(0, 0.5)),
            obj("CashText", [rect((0, 0), (1, 1), pos=(40, 0)), text(60)]),
        ]),
        # The coins fly on top of everything, from the lower-left corner into the balance's coin.
        obj("Payout", [full(), {"type": "CoinAnimation", "target": {"ref": "../Balance/Coin"},
                                "cashText": {"ref": "../Balance/CashText"}, "uiEnd": {"ref": ".."},
                                "winObjectHandler": {"ref": "../NormalPanel/WinPanel"},
                                "lossObjectHandler": {"ref": "../NormalPanel/LossPanel"},
                                "maxRandomXOffet": 160, "maxRandomYOffet": 160}]),
    ])


def main():
    write(ROOT / "prefabs/ui/EndCanvas.json", end_canvas())


if __name__ == "__main__":
    main()
