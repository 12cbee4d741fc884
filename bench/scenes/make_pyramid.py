#!/usr/bin/env python3
"""Writes bench/scenes/scenes/Pyramid210.json: the physics benchmark's pyramid of 210 unit
boxes on a static ground, each box drawn with a 100 x 100 pixel sprite at 54 pixels per
world unit, and a camera showing 20 units vertically at 1920 x 1080."""
import json
import pathlib

objects = [
    {"id": "camera", "tag": "MainCamera", "position": [0, 9.5, -10],
     "components": [{"type": "Camera", "orthographicSize": 10, "backgroundColor": "#7cc8f7ff"}]},
    {"id": "ground", "position": [0, -1, 0],
     "components": [{"type": "Rigidbody2D", "bodyType": "Static"},
                    {"type": "BoxCollider2D", "size": [200, 2]}]},
]
for i in range(20):
    for j in range(i, 20):
        x = (i + 1) * 0.5 + 2 * (j - i) * 0.5 - 10
        y = (2 * i + 1) * 0.5
        objects.append({
            "id": f"box{len(objects) - 1}", "position": [x, y, 0],
            "components": [
                {"type": "Rigidbody2D", "bodyType": "Dynamic", "mass": 1},
                {"type": "BoxCollider2D", "size": [1, 1]},
                {"type": "SpriteRenderer", "sprite": "sprites/bench/box.svg"},
            ]})
here = pathlib.Path(__file__).parent / "scenes"
(here / "Pyramid210.json").write_text(json.dumps({"name": "Pyramid210", "objects": objects}, indent=1) + "\n")
(here / "build.json").write_text(json.dumps({"scenes": ["Pyramid210"]}) + "\n")
