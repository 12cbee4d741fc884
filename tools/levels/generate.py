#!/usr/bin/env python3
"""Writes content/scenes/LevelN.json from frame.json and the level descriptions.

    python3 tools/levels/generate.py            # every level
    python3 tools/levels/generate.py 4 5 17     # only these

See README.md in this folder.
"""

import copy
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from build import BIRDS, BIRD_RADIUS, BIRD_SPRITES, BOXES, GROUND, PIVOT  # noqa: E402
from levels import LEVELS  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENES = ROOT / "content" / "scenes"
LAST_LEVEL = 72

# Theme -> the backdrop template (sky, hills, ground and the music loop) and the
# camera's clear colour behind it: the top of its sky, which shows when a shake
# moves the view past the sky's edge.
THEMES = {
    "meadow": ("Backdrop", "#3fa6ecff"),
    "desert": ("BackdropDesert", "#4a3f8fff"),
    "night": ("BackdropNight", "#0d1433ff"),
    "snow": ("BackdropSnow", "#7fb6deff"),
}


def ref(target, component=None):
    out = {"ref": target}
    if component:
        out["component"] = component
    return out


def bird_objects(birds):
    """The birds in the order they are offered, and their stand-ins waiting beside the sling."""
    bars = [
        {"type": "BirdHealth", "frontHealthBar": ref("frontBar", "Image"), "backHealthBar": ref("backBar", "Image")}
    ]
    if "Y" in birds[:-1]:
        raise ValueError(f"the yellow bird has no next bird, so it can only be offered last: {birds}")
    objects = []
    for i, kind in enumerate(birds):
        template, component = BIRDS[kind]
        bird_id = f"bird{i + 1}"
        following = ref(f"bird{i + 2}") if i + 1 < len(birds) else None
        components = copy.deepcopy(bars)
        if component == "BirdNew":
            components.append({"type": "BirdNew", "pivot": ref("pivot"), "nextBird": following})
            components.append({"type": "BirdMovementInput", "bird": ref(bird_id, "BirdNew")})
        elif component == "Bird":
            components.append({"type": "Bird", "nextBird": following})
        else:
            components.append({"type": "BirdYellow"})
        objects.append({"id": bird_id, "template": template, "active": i == 0,
                        "position": [PIVOT[0], PIVOT[1], 0], "components": components})
    for i, kind in enumerate(birds[1:], start=2):
        x = -7.9 - 0.62 * (i - 2)
        objects.append({
            "id": f"waiting{i}", "name": "WaitingBird",
            "position": [round(x, 3), round(GROUND + BIRD_RADIUS[kind] + 0.02, 3), 0],
            "components": [
                {"type": "SpriteRenderer", "sprite": BIRD_SPRITES[kind], "sortingLayer": "Default",
                 "sortingOrder": 3},
                {"type": "WaitingBird", "bird": ref(f"bird{i}")},
            ]})
    return objects


def piece_objects(level):
    objects = []
    counts = {}

    def next_id(template):
        counts[template] = counts.get(template, 0) + 1
        return f"{template[0].lower()}{template[1:]}{counts[template]}"

    for piece in level.statics:
        objects.append({"id": next_id(piece.template), "template": piece.template,
                        "position": [piece.x, round(piece.y, 4), 0]})
    for sprite, x, y, order in level.decor:
        objects.append({"id": next_id("Chain"), "position": [x, round(y, 4), 0],
                        "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": "Default",
                                        "sortingOrder": order}]})
    for obj, zone in level.props:
        objects.append({"id": next_id(zone.template), **obj})
    for piece in level.pieces:
        obj = {"id": next_id(piece.template), "template": piece.template, "position": [piece.x, round(piece.y, 4), 0]}
        if piece.rotation:
            obj["rotation"] = piece.rotation
        if piece.health is not None:
            obj["components"] = [{"type": BOXES[piece.template][2], "health": piece.health}]
        objects.append(obj)
    return objects


# The star thresholds a level's controller carries, from the score of its stored
# solution (content/solutions, written by vantor-solve): the same rule as
# SuggestedStarThresholds in game/level/level_stars.cpp, which the solver prints.
CLEAR_BONUS = 40275
STAR_ROUNDING = 50


def star_thresholds(level_name):
    solution = ROOT / "content" / "solutions" / f"{level_name}.json"
    if not solution.exists():
        return None
    score = json.loads(solution.read_text()).get("score", 0)
    if score <= 0:
        return None
    beyond = max(0, score - CLEAR_BONUS)
    round_down = lambda s: s // STAR_ROUNDING * STAR_ROUNDING  # noqa: E731
    return round_down(CLEAR_BONUS + beyond // 2), round_down(score - beyond // 10)


def scene(level, frame):
    backdrop, clear = THEMES[level.theme]
    next_name = f"Level{level.number + 1}" if level.number < LAST_LEVEL else "Credits"
    level.settle_health()
    level.check()
    objects = []
    for obj in copy.deepcopy(frame["objects"]):
        if obj["id"] == "controller":
            objects += bird_objects(level.birds) + piece_objects(level)
            for component in obj["components"]:
                if component["type"] == "LevelController":
                    component["_nextLevelName"] = next_name
                    stars = star_thresholds(f"Level{level.number}")
                    if stars:
                        component["twoStarScore"], component["threeStarScore"] = stars
        elif obj["id"] == "backdrop":
            obj["template"] = backdrop
        elif obj["id"] == "camera":
            for component in obj["components"]:
                if component["type"] == "Camera":
                    component["backgroundColor"] = clear
        objects.append(obj)
    return {"name": f"Level{level.number}", "objects": objects}


def main(argv):
    frame = json.loads((pathlib.Path(__file__).parent / "frame.json").read_text())
    wanted = {int(a) for a in argv} if argv else None
    numbers = sorted(LEVELS)
    if not wanted and numbers != list(range(1, LAST_LEVEL + 1)):
        missing = sorted(set(range(1, LAST_LEVEL + 1)) - set(numbers))
        print(f"note: no description for levels {missing}", file=sys.stderr)
    for number in numbers:
        if wanted and number not in wanted:
            continue
        level = LEVELS[number]()
        text = json.dumps(scene(level, frame), indent=1) + "\n"
        (SCENES / f"Level{number}.json").write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
