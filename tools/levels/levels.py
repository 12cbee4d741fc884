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
    lv.tower(2.5, G, ["wood", "wood"], crown="a")
    lv.monster(4.4, G, "s")
    lv.crate(6.0, G)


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
    lv.tower(8.0, G, ["wood", "ice", "wood"], inside=["s", None, "a"])
    lv.column(4.0, G, ["stone", "stone"])


@level(15, "meadow", "RRR", "a TNT cellar under a wooden house")
def _(lv):
    lv.tnt(4.6, G)
    lv.tnt(5.4, G)
    top = lv.plank("wood", 5.0, G + 0.61)
    lv.hut(5.0, top, "wood", inside="a")
    lv.monster(8.0, G, "s")


@level(16, "meadow", "RRR", "behind a rock, under ice")
def _(lv):
    lv.rock("RockPillar", 3.0)
    lv.hut(5.5, G, "ice", inside="s")
    lv.hut(7.8, G, "ice", inside="a")


@level(17, "meadow", "RRY", "a bridge between two rocks")
def _(lv):
    lv.rock("RockPillar", 3.6)
    lv.rock("RockPillar", 6.4)
    top = lv.plank("wood", 5.0, G + 2.0)
    lv.monster(5.0, top, "s")
    lv.monster(5.0, G, "b")
    lv.monster(8.2, G, "a")


@level(18, "meadow", "ORR", "the meadow fort")
def _(lv):
    lv.bunker(4.0, G, wall="wood", roof="stone", inside="s")
    top = lv.tower(7.0, G, ["wood", "wood"], inside=["a"])
    lv.monster(7.0, top, "s")
    lv.apple(5.6, G)
