"""Pieces and structures of the level generator.

A `Level` collects pieces (templates placed at a position) with the helpers below,
which stack them the way the physics wants them: every piece rests on the ground, on
a static rock, or on the pieces under it, 0.01 units apart so nothing starts inside
anything. When the level is written, each breakable piece's health is set to the
contacts it rests in (which it counts from the first physics step) plus a margin of
its material, so the level stands still until the first shot.
"""

GROUND = -3.6
G = GROUND
GAP = 0.01
PIVOT = (-7.0, -2.15)

# Box pieces: template -> (width, height, break component, margin of hits it takes).
BOXES = {
    "WoodPost": (0.25, 1.2, "plankbreakscript", 3),
    "WoodPlankLong": (2.0, 0.25, "plankbreakscript", 3),
    "WoodPlankShort": (1.0, 0.25, "plankbreakscript", 3),
    "WoodBlock": (0.5, 0.5, "plankbreakscript", 3),
    "IcePost": (0.25, 1.2, "icebreakscript", 1),
    "IcePlankLong": (2.0, 0.25, "icebreakscript", 1),
    "IcePlankShort": (1.0, 0.25, "icebreakscript", 1),
    "IceBrick": (0.5, 0.5, "icebreakscript", 1),
    "StonePost": (0.25, 1.2, None, 0),
    "StonePlankLong": (2.0, 0.25, None, 0),
    "StonePlankShort": (1.0, 0.25, None, 0),
    "StoneBlock": (0.5, 0.5, None, 0),
    "Crate": (0.6, 0.6, "newcratescript2", 2),
    "CrateHits": (0.6, 0.6, None, 0),
    "Tnt": (0.6, 0.6, "newcratescript2", 1),
}
# Round pieces: template -> radius.
CIRCLES = {"Monster": 0.33, "MonsterAnimated": 0.33, "MonsterBig": 0.48, "Apple": 0.2}
MONSTERS = {"s": "Monster", "a": "MonsterAnimated", "b": "MonsterBig"}
# Static rocks that hold things up: template -> (width, height).
ROCKS = {"RockSmall": (1.0, 0.8), "RockMound": (2.4, 1.0), "RockPillar": (1.2, 2.0), "RockTall": (1.2, 3.2)}
MATERIAL = {"wood": "Wood", "ice": "Ice", "stone": "Stone"}

# Birds: letter -> (template, component, rest offset from the pivot).
BIRDS = {"R": ("RedBird", "BirdNew"), "Y": ("YellowBird", "BirdYellow"), "O": ("OrangeBird", "Bird")}
BIRD_RADIUS = {"R": 0.28, "Y": 0.29, "O": 0.28}
BIRD_SPRITES = {"R": "sprites/level/bird_red.svg", "Y": "sprites/level/bird_yellow.svg",
                "O": "sprites/level/bird_orange.svg"}


class Piece:
    def __init__(self, template, x, y, rotation=0):
        self.template = template
        self.x = x
        self.y = y
        self.rotation = rotation
        self.health = None
        self.margin = None

    @property
    def round(self):
        return self.template in CIRCLES

    def box(self):
        """Half extents of the piece's box (round pieces: of their bounding box)."""
        if self.round:
            r = CIRCLES[self.template]
            return r, r
        if getattr(self, "size", None):
            w, h = self.size
        elif self.template in ROCKS:
            w, h = ROCKS[self.template]
        elif self.template == "IceBlock":
            w, h = 0.5, 0.5
        else:
            w, h = BOXES[self.template][:2]
        if self.rotation in (90, -90):
            w, h = h, w
        return w / 2, h / 2


def _touching(a, b, slack=0.03):
    ax, ay = a.box()
    bx, by = b.box()
    dx = abs(a.x - b.x) - (ax + bx)
    dy = abs(a.y - b.y) - (ay + by)
    if a.round or b.round:
        # A round piece rests on a box below it or holds one above it.
        return dy <= slack and dx < -0.05
    return (dy <= slack and dx < -0.01) or (dx <= slack and dy < -0.01)


class Level:
    def __init__(self, number, theme, birds, idea):
        self.number = number
        self.theme = theme
        self.birds = birds
        self.idea = idea
        self.pieces = []
        self.statics = []
        self.decor = []
        # Held props (water basins, hammers and their panes): whole objects with a box
        # nothing else may start inside.
        self.props = []

    # --- single pieces; `base` is the height of what the piece stands on ---
    def add(self, template, x, y, rotation=0):
        piece = Piece(template, round(x, 4), round(y, 4), rotation)
        self.pieces.append(piece)
        return piece

    def put(self, template, x, base, rotation=0, margin=None):
        """Stands a piece on `base` and returns the height of its top; `margin` overrides
        the hits its material takes beyond its resting contacts."""
        piece = Piece(template, x, 0, rotation)
        half = piece.box()[1]
        self.add(template, x, base + GAP + half, rotation).margin = margin
        return base + GAP + 2 * half

    def post(self, mat, x, base):
        return self.put(MATERIAL[mat] + "Post", x, base)

    def lying(self, mat, x, base):
        """A post laid on its side: a low, long beam."""
        return self.put(MATERIAL[mat] + "Post", x, base, 90)

    def plank(self, mat, x, base, long=True):
        return self.put(MATERIAL[mat] + ("PlankLong" if long else "PlankShort"), x, base)

    def block(self, mat, x, base, margin=None):
        name = {"wood": "WoodBlock", "ice": "IceBrick", "stone": "StoneBlock"}[mat]
        return self.put(name, x, base, margin=margin)

    def crate(self, x, base, hits=False):
        return self.put("CrateHits" if hits else "Crate", x, base)

    def tnt(self, x, base):
        return self.put("Tnt", x, base)

    def apple(self, x, base):
        return self.put("Apple", x, base)

    def monster(self, x, base, kind="s"):
        return self.put(MONSTERS[kind], x, base)

    def rock(self, kind, x, base=GROUND):
        w, h = ROCKS[kind]
        self.statics.append(Piece(kind, x, base + h / 2))
        return base + h

    def hanging_ice(self, x, y):
        """An ice cube held by a chain from above the view: shatters at the first touch."""
        self.statics.append(Piece("IceBlock", x, y))
        self.decor.append(("sprites/level/chain.svg", x, y + 0.25 + 3.0, -1))

    def perch(self, x, rock="RockPillar", kind="s"):
        """A monster on a bare rock: only a shot aimed at it (or something falling on it)
        brings it down; birds rolling along the ground pass under it."""
        top = self.rock(rock, x)
        return self.monster(x, top, kind)

    def water(self, x, width=4.0, depth=1.1):
        """A stone basin of water standing on the ground (the `WaterPool` template, scaled):
        birds and blocks that fall in float and stop there. Returns the height of its rims."""
        sx, sy = width / 13.6, depth / 2.7
        self.props.append(({"template": "WaterPool", "position": [x, GROUND, 0], "scale": [round(sx, 4), round(sy, 4), 1]},
                           Piece("WaterPool", x, GROUND + depth / 2)))
        self.props[-1][1].size = (width, depth)
        return GROUND + depth

    def hammer(self, x, pivot_y, pane=True):
        """A hammer hung on a chain, held raised towards the sling until a bird strikes it;
        it then swings down through the glass pane under its pivot into what stands
        beyond (its head breaks glass and knocks blocks)."""
        self.decor.append(("sprites/level/chain.svg", x, pivot_y + 3.0, -1))
        self.props.append(({"template": "Hammer", "position": [x, pivot_y, 0], "rotation": -75},
                           Piece("Hammer", x - 2.6, pivot_y - 0.7)))
        self.props[-1][1].size = (1.1, 1.1)
        if pane:
            self.props.append(({"template": "GlassPane", "position": [x, GROUND + 0.82, 0]},
                               Piece("GlassPane", x, GROUND + 0.82)))
            # The pane is a picture with a trigger: pieces may stand beside it, not in it.
            self.props[-1][1].size = (0.4, 1.6)

    # --- structures ---
    def hut(self, x, base, mat="wood", roof=None, long=True, inside=None):
        """Two posts under a plank; `inside` a monster kind standing between the posts."""
        half = 0.85 if long else 0.375
        self.post(mat, x - half, base)
        top = self.post(mat, x + half, base)
        if inside:
            self.monster(x, base, inside)
        return self.plank(roof or mat, x, top, long)

    def tower(self, x, base, mats, inside=(), crown=None):
        """Huts stacked on each other, one material a floor; `crown` a monster on top."""
        for i, mat in enumerate(mats):
            base = self.hut(x, base, mat, inside=inside[i] if i < len(inside) else None)
        if crown:
            self.monster(x, base, crown)
        return base

    def column(self, x, base, mats, margin=None):
        """Blocks stacked straight up, one material a block."""
        for mat in mats:
            base = self.block(mat, x, base, margin)
        return base

    def wall(self, x, base, mat, height):
        """A wall of posts standing on each other."""
        for _ in range(height):
            base = self.post(mat, x, base)
        return base

    def bunker(self, x, base, wall="stone", roof="stone", inside="s", rows=2, door=None):
        """Block walls under a plank with a monster shut in between them. The wall facing
        the sling is its door (of `door`, else of the wall's material): wood or ice gives
        way at the first hit. A stone shell with a wooden door hides its monster from
        everything but a shot at the door or the roof."""
        for side, margin, mat in ((-0.75, 1, door or wall), (0.75, None, wall)):
            top = self.column(x + side, base, [mat] * rows, margin)
        if inside:
            self.monster(x, base, inside)
        return self.plank(roof, x, top)

    def pyramid(self, x, base, mat, rows):
        """Rows of blocks, each one block shorter than the one under it."""
        for row in range(rows):
            n = rows - row
            for i in range(n):
                self.block(mat, x + (i - (n - 1) / 2) * 0.55, base)
            base += 0.5 + GAP
        return base

    def outpost(self, kind, x, monster="s"):
        """A small guarded post near the sling, roofed in stone so falling debris leaves
        its monster alone: a bird that hits it stops there, so a level with one needs
        another bird for what stands behind."""
        if kind == "hut":
            self.hut(x, G, "wood", roof="stone", inside=monster)
        elif kind == "ice":
            half = 0.85
            self.put("IcePost", x - half, G, margin=3)
            top = self.put("IcePost", x + half, G, margin=3)
            self.monster(x, G, monster)
            self.plank("stone", x, top)
        elif kind == "rock":
            top = self.rock("RockMound", x)
            self.hut(x, top, "wood", roof="stone", inside=monster)
        elif kind == "crates":
            self.crate(x - 1.45, G, hits=True)
            self.crate(x - 1.45, G + 0.61, hits=True)
            self.hut(x, G, "wood", roof="stone", inside=monster)
        else:
            raise ValueError(f"no outpost kind {kind}")

    def tnt_row(self, x, base, n, step=0.65):
        for i in range(n):
            self.tnt(x + i * step, base)

    # --- writing ---
    def settle_health(self):
        solid = self.pieces + self.statics
        for piece in self.pieces:
            if piece.round:
                continue
            _, _, component, margin = BOXES[piece.template]
            if piece.margin is not None:
                margin = piece.margin
            if component is None:
                continue
            contacts = sum(1 for other in solid if other is not piece and _touching(piece, other))
            if piece.y - piece.box()[1] <= GROUND + 0.03:
                contacts += 1
            piece.health = contacts + margin

    def check(self):
        """Refuses a level whose pieces start inside each other or with something resting on a monster."""
        solid = self.pieces + self.statics + [zone for _, zone in self.props]
        for i, a in enumerate(solid):
            for b in solid[i + 1:]:
                ax, ay = a.box()
                bx, by = b.box()
                if abs(a.x - b.x) - (ax + bx) < -0.02 and abs(a.y - b.y) - (ay + by) < -0.02:
                    raise ValueError(f"Level{self.number}: {a.template} at x={a.x} overlaps {b.template} at x={b.x}")
        for m in self.pieces:
            if m.template not in ("Monster", "MonsterAnimated", "MonsterBig"):
                continue
            for other in self.pieces + self.statics:
                if other is m:
                    continue
                ox, oy = other.box()
                r = CIRCLES[m.template]
                if other.y > m.y and abs(other.x - m.x) < ox + r * 0.6 and other.y - oy - (m.y + r) < 0.02:
                    raise ValueError(f"Level{self.number}: {other.template} rests on a monster at x={m.x}")
            if m.x < -5 or m.x > 13.5:
                raise ValueError(f"Level{self.number}: monster outside the field at x={m.x}")
