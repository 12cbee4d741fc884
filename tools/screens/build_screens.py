#!/usr/bin/env python3
"""Writes the menu screens and their shared templates as content JSON.

The screens (start-up intro, demo, main menu, level selection, credits, how to
play) and the templates they share (screen fader, menu button, settings panel,
in-game menu) are laid out here in code, so that 72 level buttons, repeated
buttons and rows stay consistent. Run from anywhere:
    python3 tools/screens/build_screens.py
and commit the JSON it writes under content/.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

INK = "#2b1b17ff"
WHITE = "#ffffffff"
GOLD = "#ffd23fff"
SHADOW = "#1a2b40b0"
DIM = "#1a2b40a8"
SPRITES = "sprites/level/"
SCREENS = "sprites/screens/"


def rt(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), amax=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0)):
    return rt((0, 0), (-inset[0], -inset[1]), (0, 0), (0.5, 0.5), (1, 1))


def image(sprite=None, color=None, raycast=False):
    c = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    return c


def text(t, size=40, color=WHITE, align="MiddleCenter", overflow=False):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}
    if overflow:
        c["horizontalOverflow"] = "Overflow"
    return c


def call(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def obj(id_, components=None, children=None, **extra):
    o = {"id": id_}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def label(id_, t, pos, size, font=40, color=INK, align="MiddleCenter", anchor=(0.5, 0.5)):
    return obj(id_, [rt(pos, size, anchor), text(t, font, color, align)])


def pressable(onclick, first):
    """A button's presses; `first` marks the control keys and pads start from on its screen or panel."""
    b = {"type": "Button", "onClick": onclick}
    if first:
        b["firstSelected"] = True
    return b


def button(id_, caption, pos, onclick, size=(420, 104), anchor=(0.5, 0.5), font=42, first=False):
    """A menu button: the MenuButton template with its place, caption and presses."""
    return obj(id_, [rt(pos, size, anchor), {"type": "Text", "text": caption, "fontSize": font},
                     pressable(onclick, first)], template="MenuButton", name=id_)


def icon_button(id_, icon, pos, onclick, size=110, anchor=(0.5, 0.5), first=False):
    return obj(id_, [rt(pos, (size, size), anchor), image(SPRITES + "button_round.svg", raycast=True),
                     pressable(onclick, first)],
               [obj(id_ + "Icon", [rt((0, 4), (size * 0.5, size * 0.5)), image(SPRITES + icon)])])


def skip_hint(id_, caption, pos, target, anchor=(0.5, 0), size=(600, 60), font=34):
    """A screen's "tap" hint, also its skip for keys: the focus starts on it, so
    "Submit" (enter, space) moves on as a tap does. Loads through the screen's
    SceneManaging on "flow"."""
    return obj(id_, [rt(pos, size, anchor), dict(text(caption, font, WHITE), raycastTarget=True),
                     {"type": "Button", "firstSelected": True, "normalColor": WHITE, "highlightedColor": WHITE,
                      "pressedColor": WHITE, "selectedColor": WHITE,
                      "onClick": [call("flow", "SceneManaging", "ChangeScene", target)]}])


def canvas(id_, order, children, **extra):
    return obj(id_, [stretch(), {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5,
                                 "sortingOrder": order}], children, **extra)


def title(pos, width=1000, height=230, anchor=(0.5, 1)):
    """The game's name on its ribbon, letters over a soft shadow."""
    return obj("logo", [rt(pos, (width, height), anchor, (0.5, 1)), image(SCREENS + "title_ribbon.svg")], [
        obj("logoShadow", [rt((6, -2), (width, height)), text("VANTOR", int(height * 0.62), "#2b1b17c0", "MiddleCenter", True)]),
        obj("logoText", [rt((0, 6), (width, height)), text("VANTOR", int(height * 0.62), GOLD, "MiddleCenter", True)]),
    ])


def camera():
    return obj("camera", [{"type": "Camera", "orthographicSize": 5.625, "backgroundColor": "#3fa6ecff"}],
               tag="MainCamera", position=[0, 0, -10])


def backdrop():
    return {"id": "backdrop", "template": "Backdrop"}


def music(clip="sounds/MenuMusic.wav"):
    return obj("music", [{"type": "AudioSource", "clip": clip, "loop": True, "playOnAwake": True, "volume": 0.6,
                          "output": "Music"}])


def fader():
    return {"id": "fader", "template": "ScreenFader"}


def write(kind, name, objects):
    path = os.path.join(CONTENT, kind, name + ".json")
    with open(path, "w") as f:
        json.dump({"name": name, "objects": objects}, f, indent=1)
        f.write("\n")


# ---- Templates -----------------------------------------------------------------

def transition_controller():
    # A screen-filling sprite that stays clear until "Start", then darkens over a second.
    with open(os.path.join(CONTENT, "animation", "transition.json"), "w") as f:
        json.dump({"parameters": {"Start": "Trigger"}, "default": "Clear", "states": [
            {"name": "Clear", "loop": True, "curves": {"color.a": [[0, 0], [1, 0]]}},
            {"name": "Darken", "loop": False, "curves": {"color.a": [[0, 0], [1, 1]]}}],
            "anyState": [{"to": "Darken", "when": [{"parameter": "Start"}]}]}, f, indent=1)
        f.write("\n")


def templates():
    fade = canvas("fader", 100, [obj("fadeImage", [stretch(), image(color="#000000ff")])])
    fade["name"] = "ScreenFader"
    fade["components"].append({"type": "SceneFader2", "img": {"ref": "fadeImage", "component": "Image"},
                               "curve": [[0, 0], [0.35, 0.12], [1, 1]]})
    write("templates", "ScreenFader", [fade])

    write("templates", "MenuButton", [obj("button", [
        rt((0, 0), (420, 104)), image(SPRITES + "button.svg", raycast=True),
        text("", 42, WHITE, "MiddleCenter", True), {"type": "Button"}], name="MenuButton")])

    write("templates", "SettingsPanel", [settings_panel()])
    write("templates", "InGameMenu", [in_game_menu()])


def slider(id_, y):
    return obj(id_ + "Row", [rt((0, y), (720, 90))], [
        label(id_ + "Label", {"musicVolume": "Music", "effectsVolume": "Effects"}[id_], (-240, 0), (260, 80), 40, INK, "MiddleLeft"),
        # The track ends short of the board's rim, so the handle at full volume stays on the board.
        obj(id_, [rt((100, 0), (400, 34)), image(SPRITES + "bar_fill.svg", "#1a2b40c0", True),
                  {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1, "keyStep": 0.1,
                   "fillRect": {"ref": id_ + "Fill", "component": "RectTransform"},
                   "handleRect": {"ref": id_ + "Handle", "component": "RectTransform"},
                   "normalColor": WHITE, "highlightedColor": "#ffffffff", "selectedColor": "#ffffffff"}
                  | ({"firstSelected": True} if id_ == "musicVolume" else {})], [
            obj(id_ + "Fill", [rt((0, 0), (0, -8), (0, 0), (0, 0.5), (1, 1)), image(SPRITES + "bar_fill.svg", "#6cc644ff")]),
            obj(id_ + "Handle", [rt((0, 0), (72, 72), (1, 0.5)), image(SPRITES + "button_round.svg", raycast=True)]),
        ]),
    ])


def settings_panel():
    return obj("settings", [stretch(), image(color=DIM, raycast=True),
                            {"type": "SettingsPanel",
                             "musicSlider": {"ref": "musicVolume", "component": "Slider"},
                             "effectsSlider": {"ref": "effectsVolume", "component": "Slider"},
                             "fullscreenCheck": {"ref": "fullscreenTick"},
                             "fullscreenRow": {"ref": "fullscreenRow"}},
                            {"type": "PanelSwitch", "panels": [{"ref": "settings"}]}], [
      obj("settingsBoard", [rt((0, 0), (860, 680)), image(SPRITES + "panel.svg", raycast=True)], [
        label("settingsTitle", "Settings", (0, 245), (700, 90), 64),
        slider("musicVolume", 115),
        slider("effectsVolume", 5),
        obj("fullscreenRow", [rt((0, -105), (720, 90))], [
            label("fullscreenLabel", "Full screen", (-140, 0), (460, 80), 40, INK, "MiddleLeft"),
            obj("fullscreenBox", [rt((258, 0), (84, 84)), image(SCREENS + "checkbox.svg", raycast=True),
                                  {"type": "Button", "onClick": [call("settings", "SettingsPanel", "ToggleFullscreen")]}],
                [obj("fullscreenTick", [rt((0, 0), (64, 64)), image(SCREENS + "check.svg")])]),
        ]),
        button("settingsDone", "Done", (0, -240), [call("settings", "PanelSwitch", "HideAll")], (320, 96)),
      ])], name="SettingsPanel", active=False)


def in_game_menu():
    """The pause button and the in-game menu a level carries as one object; the fade-in too."""
    rows = [("resume", "Resume", [call("menu", "PauseMenu", "Resume")]),
            ("restart", "Restart level", [call("menu", "InGameMenu", "Reload")]),
            ("levels", "Levels", [call("menu", "InGameMenu", "Back")]),
            ("settingsButton", "Settings", [call("menu", "PanelSwitch", "ShowOnly", 0)]),
            ("mainMenu", "Main menu", [call("menu", "SceneManaging", "ChangeScene", 1)])]
    buttons = [button(i, c, (0, 195 - 113 * k), b, (440, 100), first=(k == 0)) for k, (i, c, b) in enumerate(rows)]
    panel = obj("pausePanel", [stretch(), image(color=DIM, raycast=True)], [
        obj("pauseBoard", [rt((0, -10), (700, 860)), image(SPRITES + "panel.svg", raycast=True)], [
            label("pauseTitle", "Paused", (0, 318), (600, 100), 72),
            label("restartNote", "Restarting a level costs 30000 points", (0, -345), (640, 50), 28, "#7a4a2aff"),
        ] + buttons),
        dict(settings_panel_ref()),
    ], active=False)
    return obj("menu", [stretch(), {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5,
                                    "sortingOrder": 20},
                        {"type": "InGameMenu"}, {"type": "SceneManaging"},
                        {"type": "PauseMenu", "panel": {"ref": "pausePanel"}, "pauseButton": {"ref": "pauseButton"}},
                        {"type": "PanelSwitch", "panels": [{"ref": "pauseSettings"}]}], [
        icon_button("pauseButton", "icon_pause.svg", (87, -183), [call("menu", "PauseMenu", "Pause")], 110, (0, 1)),
        panel,
        dict(fader(), id="levelFader"),
    ], name="InGameMenu")


def settings_panel_ref():
    return {"id": "pauseSettings", "template": "SettingsPanel"}


# ---- Screens -------------------------------------------------------------------

def startup():
    transition = obj("transition", [{"type": "SpriteRenderer", "sprite": SCREENS + "blackout.svg", "color": "#00000000",
                                     "sortingLayer": "UI", "sortingOrder": 50},
                                    {"type": "Animator", "controller": "animation/transition.json"}],
                     position=[0, 0, 0], scale=[20, 12, 1])
    return [camera(), backdrop(), music(),
            obj("badge", [{"type": "SpriteRenderer", "sprite": SCREENS + "studio_badge.svg", "sortingOrder": 1}],
                position=[0, 1.3, 0]),
            obj("studioName", [{"type": "TextMesh", "text": "Brimdale Games", "fontSize": 96, "color": "#2b1b17ff",
                                "characterSize": 1},
                               {"type": "MeshRenderer", "sortingOrder": 2}, {"type": "textsortinglayer"},
                               {"type": "wobblytext", "textComponent": {"ref": "studioName", "component": "TextMesh"}}],
                position=[0, -1.25, 0]),
            obj("presents", [{"type": "TextMesh", "text": "presents", "fontSize": 48, "color": "#ffffffff"},
                             {"type": "MeshRenderer", "sortingOrder": 2}], position=[0, -2.35, 0]),
            obj("flow", [{"type": "SceneManaging"}]),
            obj("intro", [{"type": "brimdalecontrol"}, {"type": "levelloader",
                                                         "transition": {"ref": "transition", "component": "Animator"},
                                                         "transitionTime": 1}]),
            transition,
            canvas("hints", 5, [skip_hint("skipHint", "Tap to skip", (0, 48), 78)]),
            fader()]


def demo():
    drop = ["LevelController", "PlayfabManager", "InitializeAds", "Canvas", "ToolTipSystem"]
    return [obj("attract", [{"type": "AttractPlay", "level": "Level1", "script": "solutions/Level1.json",
                             "cycleSeconds": 13, "dropTypes": drop},
                            {"type": "brimdaledemo"}]),
            obj("flow", [{"type": "SceneManaging"}]),
            canvas("title", 5, [
                title((0, -40), 900, 200),
                obj("demoTag", [rt((-170, -60), (240, 70), (1, 1)), image(SPRITES + "bar_fill.svg", "#e63b2eff")],
                    [label("demoTagText", "DEMO", (0, 0), (240, 70), 40, WHITE)]),
                obj("tapBand", [rt((0, 90), (760, 110), (0.5, 0)), image(SPRITES + "button.svg")],
                    [skip_hint("tapText", "Tap to play", (0, 4), 1, (0.5, 0.5), (760, 110), 56)]),
            ]),
            fader()]


def menu():
    grid = [("play", "Play", [call("flow", "MainMenu", "PlayGame")]),
            ("continue", "Continue", [call("flow", "MainMenu", "Map")]),
            ("howTo", "How to play", [call("flow", "MainMenu", "HowToPlay")]),
            ("leaderboardButton", "Leaderboard", [call("flow", "PanelSwitch", "ShowOnly", 0)]),
            ("extrasButton", "Extras", [call("flow", "PanelSwitch", "ShowOnly", 1)]),
            ("settingsButton", "Settings", [call("flow", "PanelSwitch", "ShowOnly", 2)]),
            ("credits", "Credits", [call("flow", "MainMenu", "Credits")]),
            ("quit", "Quit", [call("flow", "MainMenu", "QuitGame")])]
    # Keys and pads start on Continue: Play starts over and wipes the progress.
    buttons = [button(i, c, (-235 + 470 * (k % 2), 95 - 122 * (k // 2)), b, (440, 104), first=(i == "continue"))
               for k, (i, c, b) in enumerate(grid)]
    extras = [("flappy", "Flappy bird", 79), ("clown", "Clown", 80), ("launchers", "Launchers", 81),
              ("slingshot", "Slingshot", 82), ("water", "Water", 83), ("crates", "Crates", 84),
              ("prediction", "Prediction", 85)]
    extra_buttons = [button(i, c, (-215 + 430 * (k % 2), 120 - 118 * (k // 2)),
                            [call("flow", "SceneManaging", "ChangeScene", n)], (400, 100), font=38, first=(k == 0))
                     for k, (i, c, n) in enumerate(extras)]
    extras_panel = obj("extras", [stretch(), image(color=DIM, raycast=True)], [
        obj("extrasBoard", [rt((0, 55), (960, 690)), image(SPRITES + "panel.svg", raycast=True)], [
            label("extrasTitle", "Extras", (0, 250), (700, 100), 68),
        ] + extra_buttons + [button("extrasBack", "Back", (215, -234), [call("flow", "PanelSwitch", "HideAll")],
                                    (400, 100))]),
    ], active=False)
    settings = {"id": "menuSettings", "template": "SettingsPanel"}
    # The landed leaderboard panel is a canvas of its own (order 10): a dim layer
    # under it keeps the menu's buttons from presses, its close button sits above.
    board = obj("leaderboardGroup", None, [
        canvas("leaderboardDim", 9, [obj("leaderboardShade", [stretch(), image(color=DIM, raycast=True)])]),
        {"id": "leaderboard", "template": "LeaderboardPanel"},
        canvas("leaderboardTop", 11, [button("leaderboardClose", "Close", (0, 90), [call("flow", "PanelSwitch",
                                                                                      "HideAll")],
                                             (320, 100), (0.5, 0), first=True)]),
    ], active=False)
    return [camera(), backdrop(), music(),
            obj("birdArt", [{"type": "SpriteRenderer", "sprite": SPRITES + "bird_red.svg", "sortingOrder": 3}],
                position=[-7.2, -2.6, 0], scale=[2.2, 2.2, 1], rotation=12),
            obj("monsterArt", [{"type": "SpriteRenderer", "sprite": SPRITES + "monster.svg", "sortingOrder": 3}],
                position=[7.3, -2.75, 0], scale=[2.0, 2.0, 1]),
            obj("flow", [{"type": "MainMenu"}, {"type": "SceneManaging"}, {"type": "menucontrol"},
                         {"type": "PanelSwitch", "panels": [{"ref": "leaderboardGroup"}, {"ref": "extras"},
                                                            {"ref": "menuSettings"}]}]),
            canvas("menuCanvas", 5, [
                title((0, -36)),
                obj("message", [rt((0, -300), (1400, 56), (0.5, 1)), text("", 34, WHITE, "MiddleCenter"),
                                {"type": "MenuTestofTheDay",
                                 "PlayfabManager": {"ref": "leaderboard", "component": "PlayfabManager"}}]),
            ] + buttons + [
                button("social", "Our page", (-170, 60), [call("flow", "MainMenu", "SocialPage")], (280, 84), (1, 0), 34),
                extras_panel, settings]),
            board,
            fader()]


def level_select():
    pages = []
    level_buttons = []
    for page in range(3):
        tiles = []
        for k in range(24):
            n = page * 24 + k + 1
            col, row = k % 8, k // 8
            bid = "level%d" % n
            level_buttons.append({"ref": bid, "component": "Button"})
            stars = [obj("%sStar%d" % (bid, s), [rt((-40 + 40 * s, 0), (40, 40)), image(SPRITES + "star.svg")])
                     for s in range(3)]
            tiles.append(obj(bid, [rt((-735 + 210 * col, 175 - 215 * row), (176, 176)),
                                   image(SCREENS + "level_tile.svg", raycast=True),
                                   dict(pressable([call("flow", "SceneManaging", "ChangeScene", n + 2)], n == 1),
                                        disabledColor="#b8b0a0ff"),
                                   {"type": "LevelButton", "level": n, "button": {"ref": bid, "component": "Button"},
                                    "lockIcon": {"ref": bid + "Lock"}, "caption": {"ref": bid + "Number"},
                                    "starRow": {"ref": bid + "Stars"},
                                    "stars": [{"ref": s["id"], "component": "Image"} for s in stars]}], [
                obj(bid + "Number", [rt((0, 18), (160, 100)), text(str(n), 64, INK, "MiddleCenter", True)]),
                obj(bid + "Stars", [rt((0, -48), (150, 44))], stars),
                obj(bid + "Lock", [rt((0, 4), (84, 96)), image(SCREENS + "icon_lock.svg")], active=False),
            ]))
        pages.append(obj("page%d" % (page + 1), [stretch()], tiles, active=(page == 0)))
    tabs = [("tab1", "1 - 24", "Levels1to25", 0), ("tab2", "25 - 48", "Levels25to48", 1),
            ("tab3", "49 - 72", "Levels49to72", 2)]
    # The tab of the page on show stands on a gold plate (drawn before the tabs, so behind them).
    tab_marks = [obj(i + "Mark", [rt((-330 + 330 * k, 70), (336, 128), (0.5, 0)), image(SCREENS + "tab_marker.svg")],
                     active=(k == 0)) for k, (i, c, m, p) in enumerate(tabs)]
    tab_buttons = [button(i, c, (-330 + 330 * k, 70), [call("flow", "levelselectionmenucredsbuts", m),
                                                      call("flow", "PanelSwitch", "ShowOnly", p)],
                          (300, 96), (0.5, 0), 38) for k, (i, c, m, p) in enumerate(tabs)]
    return [camera(), backdrop(), music(),
            obj("flow", [{"type": "LevelSelection", "lvlButtons": level_buttons}, {"type": "SceneManaging"},
                         {"type": "levelselectionmenucredsbuts"}, {"type": "DeletePreferences"},
                         {"type": "PanelSwitch", "panels": [{"ref": "page1"}, {"ref": "page2"}, {"ref": "page3"}],
                          "markers": [{"ref": i + "Mark"} for i, c, m, p in tabs]},
                         {"type": "ProgressPage", "pages": {"ref": "flow", "component": "PanelSwitch"},
                          "selection": {"ref": "flow", "component": "LevelSelection"}}]),
            canvas("selectCanvas", 5, [
                obj("titleBand", [rt((0, -40), (760, 120), (0.5, 1), (0.5, 1)), image(SPRITES + "bar_fill.svg", SHADOW)],
                    [label("title", "Choose a level", (0, 0), (760, 120), 64, WHITE)]),
                icon_button("back", "icon_menu.svg", (95, -100), [call("flow", "levelselectionmenucredsbuts", "MainMenu")],
                            120, (0, 1)),
                button("creditsButton", "Credits", (-200, -100), [call("flow", "levelselectionmenucredsbuts", "Credits")],
                       (300, 96), (1, 1), 38),
                obj("pages", [rt((0, 10), (1760, 680))], pages),
            ] + tab_marks + tab_buttons),
            fader()]


CREDITS = [("Vantor", 110, GOLD), ("", 40, WHITE),
           ("A game by Brimdale Games", 56, WHITE), ("", 40, WHITE),
           ("Game design", 44, GOLD), ("The Brimdale team", 52, WHITE), ("", 40, WHITE),
           ("Programming", 44, GOLD), ("Engine, physics and tools", 52, WHITE), ("", 40, WHITE),
           ("Art", 44, GOLD), ("Birds, monsters and blocks", 52, WHITE), ("", 40, WHITE),
           ("Music and sound", 44, GOLD), ("Synthesised from scratch", 52, WHITE), ("", 40, WHITE),
           ("Built with", 44, GOLD), ("Box2D, Bullet and SDL2", 52, WHITE), ("", 40, WHITE),
           ("Thank you for playing!", 64, WHITE)]


CREDITS_SECONDS = 32


def credits():
    lines = []
    y = 0.0
    for k, (t, size, color) in enumerate(CREDITS):
        if t:
            lines.append(obj("line%d" % k, [{"type": "TextMesh", "text": t, "fontSize": size, "color": color},
                                            {"type": "MeshRenderer", "sortingLayer": "Foreground", "sortingOrder": 2}],
                             position=[0, -y, 0]))
        y += size / 100 + 0.25
    # The roll rises from below the screen until its last line has left the
    # top, then returns to the menu.
    start, end = -4.6, y + 6.2
    with open(os.path.join(CONTENT, "animation", "credits_roll.json"), "w") as f:
        json.dump({"parameters": {}, "default": "Roll", "states": [
            {"name": "Roll", "loop": False, "curves": {"position.y": [[0, start], [CREDITS_SECONDS, end]]},
             "events": [{"time": CREDITS_SECONDS, "function": "LoadNewScene", "component": "Credit_Return_Menu"}]}]},
                  f, indent=1)
        f.write("\n")
    return [camera(), backdrop(), music(),
            obj("shade", [{"type": "SpriteRenderer", "sprite": SCREENS + "blackout.svg", "color": "#1a2b4088",
                           "sortingLayer": "Foreground", "sortingOrder": 0}], scale=[24, 12, 1]),
            obj("roll", [{"type": "Animator", "controller": "animation/credits_roll.json"},
                         {"type": "Credit_Return_Menu"}, {"type": "exitcredits"}], lines, position=[0, start, 0]),
            obj("exits", [{"type": "creditexit"}]),
            obj("flow", [{"type": "SceneManaging"}]),
            canvas("creditsCanvas", 5, [skip_hint("exitHint", "Tap to return to the menu", (0, -50), 1, (0.5, 1),
                                                  (900, 60))]),
            fader()]


STEPS = [("Press", "Press on the bird", "step_press.svg"),
         ("Pull", "Drag it back from the sling", "step_pull.svg"),
         ("Release", "Let go to launch it", "step_release.svg"),
         ("Break", "Smash ice, wood and stone", "step_break.svg"),
         ("Clear", "Knock out every monster", "step_clear.svg")]


def how_to_play():
    cards = []
    for k, (title, caption, picture) in enumerate(STEPS):
        x = -720 + 360 * k
        cards.append(obj("step%d" % (k + 1), [rt((x, -30), (330, 580)), image(SPRITES + "panel.svg")], [
            obj("step%dNumber" % (k + 1), [rt((0, 245), (84, 84)), image(SPRITES + "button_round.svg")],
                [label("step%dDigit" % (k + 1), str(k + 1), (0, 4), (84, 84), 46, WHITE)]),
            obj("step%dPicture" % (k + 1), [rt((0, 70), (260, 260)), image(SCREENS + picture)]),
            label("step%dTitle" % (k + 1), title, (0, -105), (300, 70), 52),
            obj("step%dCaption" % (k + 1), [rt((0, -185), (280, 90)), text(caption, 30, "#5e371fff", "UpperCenter")]),
        ]))
    return [camera(), backdrop(), music(),
            obj("flow", [{"type": "howtoplaycontrol"}, {"type": "SceneManaging"}]),
            canvas("howCanvas", 5, [
                obj("titleBand", [rt((0, -40), (760, 120), (0.5, 1), (0.5, 1)), image(SPRITES + "bar_fill.svg", SHADOW)],
                    [label("title", "How to play", (0, 0), (760, 120), 64, WHITE)]),
            ] + cards + [skip_hint("continueHint", "Tap to continue", (0, 60), 1, font=36)]),
            fader()]


def main():
    transition_controller()
    templates()
    write("scenes", "Startup", startup())
    write("scenes", "Demo", demo())
    write("scenes", "Menu", menu())
    write("scenes", "LevelSelect", level_select())
    write("scenes", "Credits", credits())
    write("scenes", "HowToPlay", how_to_play())


if __name__ == "__main__":
    main()
