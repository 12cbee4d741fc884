"""The 72 levels: each a short description built from the pieces of build.py.

`birds` lists the birds offered, in order: R red (pulled round the sling, a lob),
O orange (its power grows with the pull), Y yellow (a fast straight shot; it has no
next bird, so it is always offered last). Themes: meadow 1-18, desert 19-36,
night 37-54, snow 55-72. Heights: the ground is at y = -3.6; x runs from -10 at the
left of the view to 10 at its right; the sling stands at x = -7.
"""

from build import GROUND as G, Level

LEVELS = {}


def level(number, theme, birds, idea):
    def register(body):
        def make():
            lv = Level(number, theme, birds, idea)
            body(lv)
            return lv
        LEVELS[number] = make
        return body
    return register


# ---------------------------------------------------------------- meadow: one idea each

@level(1, "meadow", "RRR", "a tower to topple")
def _(lv):
    lv.tower(3.5, G, ["wood"], inside=["s"], crown="a")
    lv.crate(5.5, G)


@level(2, "meadow", "RRR", "ice shatters")
def _(lv):
    lv.hut(3.5, G, "ice", inside="s")
    top = lv.hut(6.0, G, "ice", inside="a")
    lv.monster(6.0, top, "s")


@level(3, "meadow", "RRR", "TNT chains")
def _(lv):
    lv.tnt_row(2.6, G, 3)
    lv.monster(4.6, G, "s")
    lv.tnt_row(5.3, G, 2)
    lv.monster(6.9, G, "a")
    lv.crate(7.7, G)


@level(4, "meadow", "RRR", "a monster under a roof")
def _(lv):
    lv.hut(4.5, G, "wood", roof="stone", inside="s")
    lv.hut(7.5, G, "wood", roof="stone", inside="a")


@level(5, "meadow", "RRR", "a wall in front: lob over it")
def _(lv):
    lv.rock("RockPillar", 2.5)
    lv.monster(4.2, G, "s")
    lv.hut(6.5, G, "wood", inside="a")


@level(6, "meadow", "Y", "the yellow bird flies fast and straight")
def _(lv):
    lv.column(3.0, G, ["wood", "wood"])
    lv.column(3.6, G, ["wood"])
    lv.monster(5.5, G, "s")
    lv.rock("RockSmall", 8.5)
    lv.monster(8.5, G + 0.8, "a")


@level(7, "meadow", "ORR", "the orange bird: the longer the pull, the harder the throw")
def _(lv):
    lv.rock("RockTall", 8.6)
    lv.monster(8.6, G + 3.2, "s")
    lv.hut(5.0, G, "wood", inside="a")


@level(8, "meadow", "RRR", "apples mend the bird; a big monster takes a big hit")
def _(lv):
    lv.apple(0.5, G)
    lv.hut(4.0, G, "wood", inside="b")
    lv.apple(6.0, G)
    top = lv.hut(7.5, G, "wood")
    lv.monster(7.5, top, "s")


@level(9, "meadow", "RRR", "hanging ice shatters at a touch")
def _(lv):
    lv.hanging_ice(1.0, 0.5)
    lv.hanging_ice(2.5, -0.5)
    top = lv.tower(5.5, G, ["ice", "wood"], inside=["s"])
    lv.monster(5.5, top, "a")


@level(10, "meadow", "RRR", "two towers, TNT between them")
def _(lv):
    top = lv.tower(3.0, G, ["wood", "wood"])
    lv.monster(3.0, top, "s")
    lv.tnt(4.6, G)
    lv.tnt(5.2, G)
    lv.tower(7.0, G, ["ice", "ice"], inside=["a", "s"])


@level(11, "meadow", "RRY", "ice house behind a crate wall")
def _(lv):
    lv.crate(2.5, G, hits=True)
    lv.crate(2.5, G + 0.61, hits=True)
    lv.hut(5.0, G, "ice", inside="s")
    top = lv.hut(5.0, G + 1.47, "ice")
    lv.monster(5.0, top, "a")
    lv.monster(7.5, G, "s")


@level(12, "meadow", "RRR", "a pyramid with a crown")
def _(lv):
    top = lv.pyramid(5.0, G, "wood", 3)
    lv.monster(5.0, top, "a")
    lv.monster(7.2, G, "s")
    lv.monster(3.0, G, "s")


@level(13, "meadow", "RRR", "stone roofs over two monsters, one on a rock")
def _(lv):
    lv.rock("RockMound", 3.5)
    lv.hut(3.5, G + 1.0, "wood", roof="stone", inside="s")
    lv.hut(7.0, G, "ice", roof="stone", inside="a")


@level(14, "meadow", "ORY", "a far tower: orange for reach, yellow to finish")
def _(lv):
    lv.perch(-1.5, "RockPillar", "s")
    lv.tower(8.0, G, ["wood", "ice", "wood"], inside=["s", None, "a"])
    lv.column(4.0, G, ["stone", "stone"])


@level(15, "meadow", "RRR", "a TNT cellar behind a pond")
def _(lv):
    lv.water(1.2, 3.6)
    lv.tnt(4.6, G)
    lv.tnt(5.4, G)
    top = lv.plank("wood", 5.0, G + 0.61)
    lv.hut(5.0, top, "wood", inside="a")
    lv.monster(8.0, G, "s")


@level(16, "meadow", "RRR", "behind a rock, under ice")
def _(lv):
    lv.perch(-2.0, "RockSmall", "a")
    lv.rock("RockPillar", 3.0)
    lv.hut(5.5, G, "ice", inside="s")
    lv.hut(7.8, G, "ice", inside="a")


@level(17, "meadow", "RRY", "a bridge between two rocks")
def _(lv):
    lv.rock("RockPillar", 3.6)
    lv.rock("RockPillar", 6.4)
    top = lv.plank("wood", 5.0, G + 2.0)
    lv.monster(5.0, top, "b")
    lv.hut(8.4, G, "wood", inside="a")


@level(18, "meadow", "ORR", "the meadow fort")
def _(lv):
    lv.rock("RockPillar", 0.5)
    lv.bunker(3.0, G, wall="wood", roof="stone", inside="s")
    lv.rock("RockPillar", 5.2)
    top = lv.tower(7.6, G, ["wood", "wood"], inside=["a"])
    lv.monster(7.6, top, "s")
    lv.apple(-2.0, G)


# ---------------------------------------------------------------- desert at dusk: ideas combined

@level(19, "desert", "RRR", "a stone bunker with a wooden door, a rock wall beyond")
def _(lv):
    lv.bunker(1.2, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.rock("RockPillar", 3.8)
    lv.tnt(5.6, G)
    lv.hut(7.4, G, "wood", inside="a")


@level(20, "desert", "RRY", "ice huts beyond an oasis")
def _(lv):
    lv.perch(-2.2, "RockSmall", "s")
    lv.water(1.6, 3.6)
    lv.hut(5.0, G, "ice", roof="wood", inside="a")
    lv.hut(7.6, G, "ice", inside="s")


@level(21, "desert", "ORR", "a high mesa")
def _(lv):
    lv.outpost('ice', 0.0)
    lv.rock("RockMound", 6.5)
    top = lv.hut(6.5, G + 1.0, "wood", inside="a")
    lv.monster(6.5, top, "s")
    lv.monster(3.0, G, "s")


@level(22, "desert", "RRR", "TNT under a tower, a canyon beyond")
def _(lv):
    lv.rock("RockTall", 1.0)
    lv.tnt(3.2, G)
    lv.tnt(3.8, G)
    top = lv.plank("wood", 3.5, G + 0.61)
    top = lv.tower(3.5, top, ["wood"], inside=["s"])
    lv.monster(3.5, top, "a")
    lv.rock("RockPillar", 5.6)
    lv.hut(7.8, G, "ice", inside="s")


@level(23, "desert", "RRY", "a wall of crates that never break")
def _(lv):
    lv.perch(-1.5, "RockPillar", "s")
    for y in range(3):
        lv.crate(1.5, G + 0.61 * y, hits=True)
    lv.hut(3.8, G, "wood", roof="ice", inside="s")
    lv.rock("RockTall", 5.8)
    lv.hut(8.0, G, "wood", roof="ice", inside="a")


@level(24, "desert", "ROR", "two stone shelters on rocks")
def _(lv):
    lv.outpost('rock', 0.0)
    lv.rock("RockSmall", 3.5)
    lv.hut(3.5, G + 0.8, "wood", roof="stone", long=False)
    lv.monster(3.5, G + 0.8 + 1.47, "s")
    lv.rock("RockPillar", 7.5)
    lv.monster(7.5, G + 2.0, "a")
    lv.monster(5.6, G, "s")


@level(25, "desert", "RRR", "a wooden bunker behind a pool, a guard on its roof")
def _(lv):
    lv.water(1.4, 3.6)
    top = lv.bunker(4.8, G, wall="wood", roof="wood", inside="s")
    lv.block("wood", 4.4, top)
    lv.monster(5.05, top, "a")
    lv.rock("RockPillar", 6.6)
    lv.hut(8.6, G, "ice", inside="s")


@level(26, "desert", "RRY", "hanging ice over a TNT pit")
def _(lv):
    lv.hanging_ice(3.0, 0.0)
    lv.hanging_ice(4.0, 1.0)
    lv.tnt_row(5.0, G, 3)
    lv.monster(5.65, G + 0.61, "s")
    lv.hut(8.2, G, "ice", inside="a")


@level(27, "desert", "ORY", "a tall wooden tower behind a rock wall")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.rock("RockTall", 4.5)
    top = lv.tower(8.0, G, ["wood", "wood", "wood"], inside=["s", "a", None])
    lv.monster(8.0, top, "s")


@level(28, "desert", "RRR", "monsters on stone steps")
def _(lv):
    lv.bunker(0.3, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.rock("RockTall", 2.4)
    lv.rock("RockMound", 5.0)
    lv.hut(5.0, G + 1.0, "wood", inside="a")
    lv.rock("RockPillar", 8.0)
    lv.block("wood", 7.6, G + 2.0)
    lv.monster(8.2, G + 2.0, "s")


@level(29, "desert", "RRY", "ice walls around a big monster")
def _(lv):
    lv.rock("RockTall", 2.0)
    lv.wall(3.8, G, "ice", 2)
    lv.monster(5.0, G, "b")
    lv.wall(6.2, G, "ice", 2)
    lv.rock("RockTall", 7.4)
    lv.monster(8.9, G, "s")


@level(30, "desert", "ROR", "a bunker with TNT by its wall")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.tnt(3.0, G)
    lv.bunker(4.3, G, wall="wood", roof="stone", inside="a")
    lv.bunker(7.3, G, wall="stone", door="ice", roof="stone", inside="s")


@level(31, "desert", "RRR", "a bridge of ice")
def _(lv):
    lv.perch(-2.0, "RockSmall", "s")
    lv.rock("RockPillar", 3.6)
    lv.rock("RockPillar", 6.4)
    top = lv.plank("ice", 5.0, G + 2.0)
    lv.monster(4.6, top, "s")
    lv.monster(5.4, top, "a")
    lv.hut(8.4, G, "ice", inside="s")


@level(32, "desert", "RRY", "a stone-roofed double house behind an oasis")
def _(lv):
    lv.water(1.2, 3.4)
    top = lv.hut(4.4, G, "wood", roof="stone", inside="a")
    lv.hut(4.4, top, "wood", roof="stone", inside="s")
    lv.rock("RockTall", 6.7)
    lv.hut(8.4, G, "ice", inside="s")
    lv.apple(-2.0, G)


@level(33, "desert", "ORR", "a monster behind a tall rock")
def _(lv):
    lv.rock("RockTall", 4.0)
    lv.hut(6.2, G, "wood", inside="s")
    lv.hut(8.4, G, "ice", inside="a")


@level(34, "desert", "RRR", "crates and TNT in a stack, a tower behind a rock")
def _(lv):
    lv.perch(-1.0, "RockPillar", "a")
    top = lv.crate(2.8, G)
    top = lv.tnt(2.8, top)
    lv.crate(3.5, G)
    lv.monster(3.5, G + 0.61, "s")
    lv.rock("RockTall", 5.4)
    lv.tower(7.6, G, ["wood"], inside=["a"])
    lv.tnt(8.9, G)


@level(35, "desert", "ROY", "two floors, the upper of stone, and a stone shell")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.bunker(2.0, G, wall="stone", door="wood", roof="stone", inside="a")
    lv.rock("RockTall", 4.3)
    lv.tower(6.6, G, ["wood", "stone"], inside=["s", "a"])


@level(36, "desert", "ORY", "the desert fortress")
def _(lv):
    lv.perch(-2.0, "RockSmall", "a")
    lv.bunker(2.2, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.rock("RockTall", 4.3)
    lv.hut(6.6, G, "wood", inside="a")
    lv.monster(8.4, G, "s")


# ---------------------------------------------------------------- night: bunkers and two or three birds

@level(37, "night", "RRR", "lanterns out: two huts by night, a rock between them")
def _(lv):
    lv.perch(-1.5, "RockPillar", "a")
    lv.hut(3.3, G, "wood", inside="s")
    lv.rock("RockPillar", 5.4)
    top = lv.hut(7.6, G, "wood", inside="a")
    lv.monster(7.6, top, "s")


@level(38, "night", "RRY", "an ice tower on a rock")
def _(lv):
    lv.perch(-1.8, "RockSmall", "s")
    lv.rock("RockMound", 6.0)
    lv.tower(6.0, G + 1.0, ["ice", "ice"], inside=["s", "a"])
    lv.perch(2.2, "RockPillar", "s")


@level(39, "night", "ROR", "TNT under stone, a monster in a stone shell")
def _(lv):
    lv.bunker(0.5, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.tnt(4.0, G)
    lv.tnt(4.7, G)
    lv.plank("stone", 4.35, G + 0.61)
    lv.monster(4.35, G + 0.61 + 0.26, "a")
    lv.bunker(7.5, G, wall="wood", roof="stone", inside="s")


@level(40, "night", "RRY", "two stone shells, one door each")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.bunker(2.3, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.rock("RockTall", 4.7)
    lv.bunker(7.1, G, wall="stone", door="ice", roof="stone", inside="a")


@level(41, "night", "RRR", "monsters between hanging ice")
def _(lv):
    lv.perch(-2.0, "RockSmall", "s")
    lv.hanging_ice(1.5, 0.5)
    lv.hanging_ice(3.0, 0.0)
    lv.hanging_ice(4.5, 1.0)
    lv.hut(5.5, G, "ice", inside="s")
    lv.rock("RockPillar", 7.1)
    lv.monster(8.3, G, "a")


@level(42, "night", "ORY", "a hut on a tall rock, a pool at its foot")
def _(lv):
    lv.rock("RockTall", 0.6)
    top = lv.hut(0.6, G + 3.2, "wood", long=False)
    lv.monster(0.6, top, "s")
    lv.water(3.4, 3.2)
    lv.rock("RockPillar", 5.9)
    lv.hut(8.0, G, "ice", roof="stone", inside="a")


@level(43, "night", "RRY", "a big monster in a wooden keep, a hammer at its door")
def _(lv):
    lv.hammer(3.6, -0.2)
    lv.hut(5.6, G, "wood", inside="b")
    top = lv.hut(5.6, G + 1.47, "wood", roof="stone")
    lv.monster(5.6, top, "s")
    lv.rock("RockTall", 7.4)
    lv.monster(8.9, G, "a")


@level(44, "night", "ROR", "a bunker behind a rock")
def _(lv):
    lv.perch(-2.2, "RockSmall", "s")
    lv.rock("RockPillar", 1.2)
    lv.hut(4.4, G, "wood", roof="stone", inside="a")
    lv.monster(7.5, G, "s")
    lv.tnt(8.3, G)


@level(45, "night", "RRR", "ice and TNT in layers")
def _(lv):
    lv.tnt(4.0, G)
    top = lv.plank("ice", 4.3, G + 0.61)
    lv.tnt(4.6, G)
    lv.monster(4.3, top, "s")
    lv.hut(7.0, G, "ice", inside="a")
    lv.tnt(8.4, G)


@level(46, "night", "RRY", "a pyramid of stone with a monster on top")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    top = lv.pyramid(4.5, G, "stone", 3)
    lv.monster(4.5, top, "a")
    lv.rock("RockTall", 6.9)
    lv.monster(8.5, G, "s")


@level(47, "night", "ORY", "two towers at both ends")
def _(lv):
    lv.perch(-2.2, "RockSmall", "a")
    lv.tower(1.5, G, ["wood", "wood"], inside=[None, "s"])
    lv.rock("RockPillar", 4.8)
    top = lv.tower(8.0, G, ["ice", "wood"], inside=["a"])
    lv.monster(8.0, top, "s")


@level(48, "night", "RRR", "a stone bridge over a pool")
def _(lv):
    lv.rock("RockPillar", 3.6)
    lv.rock("RockPillar", 6.4)
    lv.water(5.0, 1.5, 0.9)
    lv.monster(8.0, G, "s")
    top = lv.plank("stone", 5.0, G + 2.0)
    lv.monster(5.0, top, "a")
    lv.perch(-1.5, "RockSmall", "s")


@level(49, "night", "ROY", "the ice palace")
def _(lv):
    lv.perch(-2.0, "RockPillar", "a")
    lv.tower(5.0, G, ["ice", "ice", "ice"], inside=["s", "a", "s"])
    lv.bunker(8.3, G, wall="stone", door="wood", roof="stone", inside="s")


@level(50, "night", "RRY", "crates guard a stone house, a hammer over the glass")
def _(lv):
    lv.crate(0.0, G, hits=True)
    lv.crate(0.65, G)
    lv.crate(0.3, G + 0.61, hits=True)
    lv.hammer(3.6, -0.2)
    lv.hut(5.6, G, "wood", roof="stone", inside="a")
    lv.rock("RockPillar", 7.2)
    lv.monster(8.4, G, "s")


@level(51, "night", "ORR", "a high ledge and a low stone shell")
def _(lv):
    lv.rock("RockTall", 3.0)
    lv.monster(3.0, G + 3.2, "a")
    lv.bunker(6.5, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.perch(-2.0, "RockSmall", "s")


@level(52, "night", "RRR", "TNT chain to a far hut")
def _(lv):
    lv.perch(-1.5, "RockPillar", "s")
    lv.tnt_row(2.5, G, 4)
    lv.hut(6.0, G, "wood", inside="a")
    lv.tnt(7.3, G)
    lv.monster(8.2, G, "s")


@level(53, "night", "ROY", "three stone roofs")
def _(lv):
    lv.perch(-2.2, "RockSmall", "a")
    lv.hut(1.2, G, "wood", roof="stone", inside="s")
    lv.rock("RockTall", 3.6)
    lv.hut(5.8, G, "ice", roof="stone", inside="a")
    lv.hut(8.2, G, "wood", roof="stone", inside="s")


@level(54, "night", "ORY", "the night citadel")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.rock("RockMound", 2.6)
    lv.bunker(2.6, G + 1.0, wall="stone", door="wood", roof="stone", inside="a")
    lv.rock("RockTall", 5.2)
    top = lv.tower(7.6, G, ["wood", "ice"], inside=["s", "b"])
    lv.monster(7.6, top, "s")


# ---------------------------------------------------------------- snow: everything at once

@level(55, "snow", "RRR", "an igloo of ice bricks")
def _(lv):
    lv.perch(-1.5, "RockPillar", "s")
    lv.bunker(4.6, G, wall="ice", roof="ice", inside="s")
    lv.monster(4.6, G + 1.28, "a")
    lv.rock("RockPillar", 6.3)
    lv.monster(7.7, G, "s")


@level(56, "snow", "RRY", "frozen towers across a cold pool")
def _(lv):
    top = lv.tower(1.0, G, ["ice", "ice"], inside=["s"])
    lv.monster(1.0, top, "a")
    lv.water(3.8, 2.6)
    lv.rock("RockTall", 6.0)
    lv.tower(8.0, G, ["ice", "wood"], inside=[None, "s"])


@level(57, "snow", "ROR", "a cabin on a rock, TNT in the cellar")
def _(lv):
    lv.perch(-1.5, "RockTall", "a")
    lv.monster(2.2, G, "s")
    lv.rock("RockTall", 4.0)
    lv.rock("RockMound", 6.6)
    lv.tnt(6.2, G + 1.0)
    lv.tnt(7.0, G + 1.0)
    top = lv.plank("wood", 6.6, G + 1.61)
    lv.hut(6.6, top, "wood", inside="a")


@level(58, "snow", "RRY", "icicles over two stone huts")
def _(lv):
    lv.bunker(0.0, G, wall="stone", door="ice", roof="stone", inside="a")
    lv.hanging_ice(2.5, 0.0)
    lv.hanging_ice(3.5, 1.2)
    lv.hut(5.0, G, "ice", roof="stone", inside="s")
    lv.hut(7.6, G, "ice", roof="stone", inside="a")


@level(59, "snow", "ORY", "a far stone bunker")
def _(lv):
    lv.perch(-1.8, "RockSmall", "s")
    lv.bunker(7.2, G, wall="stone", door="wood", roof="stone", inside="a")
    lv.rock("RockPillar", 3.5)
    lv.monster(3.5, G + 2.0, "s")


@level(60, "snow", "RRR", "a big monster under ice and stone, beyond a cold pool")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.water(1.8, 3.0)
    top = lv.hut(5.0, G, "ice", roof="stone", inside="b")
    lv.monster(5.0, top, "s")
    lv.rock("RockPillar", 6.7)
    lv.monster(8.0, G, "a")


@level(61, "snow", "ROY", "three bunkers")
def _(lv):
    lv.outpost('crates', 0.1)
    lv.bunker(2.5, G, wall="wood", roof="stone", inside="s")
    lv.bunker(5.2, G, wall="ice", roof="wood", inside="a")
    lv.bunker(7.9, G, wall="wood", roof="stone", inside="s")


@level(62, "snow", "RRY", "a snowy pyramid and a TNT guard")
def _(lv):
    lv.perch(-1.5, "RockTall", "a")
    top = lv.pyramid(5.0, G, "ice", 2)
    lv.monster(5.0, top, "s")
    lv.tnt(7.2, G)
    lv.monster(8.0, G, "a")


@level(63, "snow", "ORR", "a watchtower on a tall rock")
def _(lv):
    lv.rock("RockTall", 2.5)
    lv.monster(2.5, G + 3.2, "a")
    lv.hut(6.0, G, "wood", roof="stone", inside="s")
    lv.perch(-2.0, "RockSmall", "s")


@level(64, "snow", "RRY", "two floors beside a stone column")
def _(lv):
    top = lv.tower(5.5, G, ["wood", "wood"], inside=["a", "s"])
    lv.column(7.4, G, ["stone", "stone", "stone"])
    lv.monster(8.5, G, "s")


@level(65, "snow", "ROY", "an ice bridge over a frozen pool")
def _(lv):
    lv.perch(-1.8, "RockSmall", "s")
    lv.rock("RockPillar", 3.6)
    lv.rock("RockPillar", 6.4)
    lv.water(5.0, 1.5, 0.9)
    top = lv.plank("ice", 5.0, G + 2.0)
    lv.monster(5.0, top, "a")
    lv.monster(8.2, G, "s")


@level(66, "snow", "RRY", "a TNT fortress with a hammer at the gate")
def _(lv):
    lv.perch(-2.2, "RockSmall", "a")
    lv.hammer(2.8, -0.3)
    lv.tnt(4.0, G)
    lv.bunker(5.4, G, wall="wood", roof="stone", inside="a")
    lv.rock("RockPillar", 7.1)
    lv.monster(8.3, G, "s")


@level(67, "snow", "ORY", "three floors of ice and wood behind a rock wall")
def _(lv):
    lv.perch(-2.0, "RockPillar", "s")
    lv.rock("RockTall", 2.8)
    lv.tower(6.5, G, ["wood", "ice", "wood"], inside=["s", "a", "s"])


@level(68, "snow", "ROR", "a bunker on a mound behind a rock")
def _(lv):
    lv.outpost('ice', 0.0)
    lv.rock("RockPillar", 2.5)
    lv.rock("RockMound", 6.0)
    lv.bunker(6.0, G + 1.0, wall="wood", roof="stone", inside="s")
    lv.monster(8.6, G, "a")


@level(69, "snow", "RRY", "crates, stone and a big monster beyond a pool")
def _(lv):
    lv.water(0.6, 3.2)
    lv.crate(3.0, G, hits=True)
    lv.crate(3.0, G + 0.61)
    lv.hut(5.2, G, "wood", roof="stone", inside="b")
    lv.rock("RockPillar", 6.9)
    lv.monster(8.2, G, "s")


@level(70, "snow", "ROY", "a row of towers")
def _(lv):
    lv.outpost('hut', 0.0)
    lv.tower(2.5, G, ["wood"], inside=["s"])
    top = lv.tower(5.0, G, ["stone", "ice"], inside=[None, "a"])
    lv.tower(7.5, G, ["wood"], inside=["s"])


@level(71, "snow", "ORY", "the frozen keep")
def _(lv):
    lv.perch(-2.0, "RockTall", "s")
    lv.water(1.8, 2.6)
    lv.rock("RockMound", 5.0)
    lv.tower(5.0, G + 1.0, ["ice", "wood"], inside=["b", "s"])
    lv.rock("RockPillar", 6.9)
    lv.monster(8.2, G, "a")


@level(72, "snow", "ROY", "the last citadel")
def _(lv):
    lv.perch(-2.2, "RockSmall", "a")
    lv.bunker(0.8, G, wall="stone", door="wood", roof="stone", inside="s")
    lv.rock("RockPillar", 3.8)
    lv.monster(3.8, G + 2.0, "a")
    lv.water(5.9, 2.0, 0.9)
    lv.hut(8.4, G, "ice", roof="stone", inside="b")
