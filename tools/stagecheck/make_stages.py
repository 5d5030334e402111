#!/usr/bin/env python3
"""Writes resources/StageDataCsv/stage_csv_<id> for every id the game can draw.

Ids 1-10 are laid out by hand below (they teach the game); the level ids are grown row by
row from a fixed seed within each level's limits. The geometry and the framing (the camera
keeps x = 0, so the row must zig-zag to stay in shot) mirror the stage checker
(catroad-stagecheck), which has the last word and judges with the game's own camera; this
script only has to propose layouts that pass it, with a little air between blocks and a
little more margin. Run it from anywhere:
    python3 tools/stagecheck/make_stages.py
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "StageDataCsv"))

DIS = {"L": 1.9, "M": 1.2, "S": 0.8, "LL": 3.8}
S2 = math.sqrt(0.5)
FWD = {"R": (S2, S2), "Lf": (-S2, S2)}  # (x, z) of Right / Left
FIRST = (-3.0, 2.5)
ROAD_MAX = 12.0
AIR = 0.25         # wanted gap between footprints (the checker only forbids overlap)
SIDE = 0.8

# The main camera as the checker builds it from the game's own code: x = 0, height 10,
# pitched 45 degrees down, 60 degree vertical view, 9:16, resting 6 behind the cat's block.
# Here only to steer the search; a little more margin than the checker's 8 % keeps
# rounding on our side.
CAM_Y, CAM_BACK, FIRST_CAM_Z = 10.0, 6.0, -3.0
TAN_HALF_FOV = math.tan(math.radians(30))
ASPECT = 9 / 16
MARGIN = 0.10
# The clear is framed round the goal: its centre stays in the middle 70 % of the frame.
GOAL_LIMIT = 0.70


def layout(rows):
    """rows: list of (size, dl, turn, move). Returns per-block dicts like the builder."""
    out = []
    n = len(rows)
    for r, (size, dl, turn, move) in enumerate(rows):
        sz = "LL" if r in (0, n - 1) else size
        if r == 0:
            out.append(dict(pos=FIRST, vec="R", size="LL", move=False, travel=0.0))
            continue
        prev = out[-1]
        vec = prev["vec"]
        if turn:
            vec = "Lf" if vec == "R" else "R"
        step = DIS[sz] + dl
        f = FWD[vec]
        pos = (prev["pos"][0] + f[0] * step, prev["pos"][1] + f[1] * step)
        travel = 0.0
        if move and 0 < r < n - 1:
            travel = 0.45 * min(dl, rows[r + 1][1])
        out.append(dict(pos=pos, vec=vec, size=sz, move=bool(move), travel=travel))
    return out


def travel_points(b):
    """Where the centre of a block can be: rest and both ends of either kind of travel."""
    pts = [b["pos"]]
    if b["move"]:
        f = FWD[b["vec"]]
        r = (f[1], -f[0])
        for d, k in ((f, b["travel"]), (r, SIDE)):
            if k > 0:
                pts += [(b["pos"][0] + d[0] * k, b["pos"][1] + d[1] * k),
                        (b["pos"][0] - d[0] * k, b["pos"][1] - d[1] * k)]
    return pts


def view(p, cam_z, y=0.0):
    """Viewport offsets from the centre, -1..1 at the frame's edges; None behind."""
    dx, dy, dz = p[0], y - CAM_Y, p[1] - cam_z
    depth = (dz - dy) * S2
    if depth <= 0.3:
        return None
    up = (dy + dz) * S2
    return dx / (depth * TAN_HALF_FOV * ASPECT), up / (depth * TAN_HALF_FOV)


def inside(p, cam_z, limit, y=0.0):
    v = view(p, cam_z, y)
    return v is not None and abs(v[0]) <= limit and abs(v[1]) <= limit


def framing(bl, whole):
    """Rests that leave a block out of shot (the checker's rule, stricter where unsure)."""
    bad = []
    n = len(bl)
    for k in range(n):
        rests = [bl[0]["pos"]] if k == 0 else travel_points(bl[k])
        for here in rests:
            cam_z = FIRST_CAM_Z if k == 0 else here[1] - CAM_BACK
            ok = inside(here, cam_z, 1 - MARGIN)
            if whole and k == n - 1:
                ok = ok and inside(here, cam_z, GOAL_LIMIT) and inside(here, cam_z, 1 - MARGIN, 0.3)
            if k + 1 < n:
                ok = ok and all(inside(p, cam_z, 1 - MARGIN) for p in travel_points(bl[k + 1]))
            if k + 2 < n:
                ok = ok and all(inside(p, cam_z, 1.0) for p in travel_points(bl[k + 2]))
            if not ok:
                bad.append(f"frame {k}")
                break
    return bad


def footprint(b):
    half = DIS[b["size"]] / 2
    front = half + abs(b["travel"])
    side = half + (SIDE if b["move"] else 0.0)
    return (front, side) if b["vec"] == "R" else (side, front)


def problems(rows, air=AIR, upto=None):
    """What the checker would reject (plus `air` and the tighter x limit), among the
    blocks before `upto` (all by default)."""
    bad = []
    bl = layout(rows)
    n = len(bl)
    if upto is None:
        if n < 2 or n > 22:
            bad.append("rows")
    else:
        bl = bl[:upto]
        n = len(bl)
    if rows[0][2] or rows[0][3]:
        bad.append("first row flags")
    for i in range(n):
        ri, li = footprint(bl[i])
        for j in range(i + 1, n):
            rj, lj = footprint(bl[j])
            dx = bl[j]["pos"][0] - bl[i]["pos"][0]
            dz = bl[j]["pos"][1] - bl[i]["pos"][1]
            du = abs(dx * S2 + dz * S2)
            dv = abs(-dx * S2 + dz * S2)
            if du < ri + rj + air and dv < li + lj + air:
                bad.append(f"overlap {i} {j}")
    for i in range(n - 1):
        a, b = bl[i], bl[i + 1]
        if i == 0 and a["vec"] != b["vec"]:
            bad.append("turn at 1")
            continue
        turn = i != 0 and a["vec"] != b["vec"]
        d = FWD[b["vec"]]
        if turn:
            s = (a["pos"][0] + d[0] * 0.95, a["pos"][1] + d[1] * 0.95)
        else:
            f = FWD[a["vec"]]
            k = DIS[a["size"]] * 0.45 + 0.05
            s = (a["pos"][0] + f[0] * k, a["pos"][1] + f[1] * k)
        vx, vz = b["pos"][0] - s[0], b["pos"][1] - s[1]
        t = vx * d[0] + vz * d[1]
        h = math.hypot(vx - d[0] * t, vz - d[1] * t)
        if h > 1e-3 or t + abs(b["travel"]) > ROAD_MAX - 1:
            bad.append(f"crossing {i}")
    bad += framing(bl, upto is None)
    return bad


def csv(rows):
    lines = []
    n = len(rows)
    for r, (size, dl, turn, move) in enumerate(rows):
        if r in (0, n - 1):
            size = "L"
        lines.append(f"{r},{size},{dl},{'Yes' if turn else 'No'},{'Yes' if move else 'No'}")
    return "\n".join(lines) + "\n"


# Hand-made teaching stages: (size, DistanceLv, turn, move); row 0 and the last row are LL.
T, F = True, False
TEACH = {
    # 1: straight and still: learn to hold and release (a third block would leave the shot).
    # The goal's own length already leaves a block-wide gap; one more would push it aside.
    1: [("L", 1, F, F), ("L", 2, F, F), ("L", 0, F, F)],
    # 2: longer gaps to judge; the row turns at the goal.
    2: [("L", 1, F, F), ("L", 2, F, F), ("L", 2, F, F), ("L", 1, T, F)],
    # 3: the row turns there and back.
    3: [("L", 1, F, F), ("L", 2, F, F), ("L", 1, F, F), ("L", 2, T, F), ("L", 1, T, F)],
    # 4: a zig-zag with varied gaps.
    4: [("L", 1, F, F), ("L", 2, F, F), ("L", 1, F, F), ("L", 2, T, F), ("L", 1, F, F),
        ("L", 1, T, F), ("L", 2, F, F), ("L", 1, T, F)],
    # 5: the first small blocks.
    5: [("L", 1, F, F), ("L", 2, F, F), ("M", 1, F, F), ("L", 2, T, F), ("M", 1, F, F),
        ("L", 2, T, F), ("M", 2, F, F), ("L", 1, T, F)],
    # 6: one block slides; the rest stand still.
    6: [("L", 1, F, F), ("L", 2, F, F), ("L", 1, F, F), ("L", 2, T, F), ("L", 2, T, T),
        ("L", 2, T, F), ("L", 2, T, F), ("L", 1, T, F)],
    # 7: a sliding block among small blocks.
    7: [("L", 1, F, F), ("L", 2, F, F), ("M", 2, F, F), ("L", 2, T, F), ("L", 2, T, T),
        ("M", 2, T, F), ("L", 2, F, F), ("M", 1, T, F), ("L", 1, F, F)],
    # 8: two sliding blocks, the first very small one.
    8: [("L", 1, F, F), ("L", 2, F, F), ("M", 2, F, T), ("L", 2, T, F), ("S", 2, T, F),
        ("L", 2, T, F), ("M", 2, T, T), ("L", 2, T, F), ("L", 1, T, F)],
    # 9: longer gaps and more turns.
    9: [("L", 1, F, F), ("L", 2, F, F), ("M", 3, F, F), ("L", 2, T, F), ("M", 2, F, T),
        ("S", 2, T, F), ("L", 2, F, F), ("M", 3, T, F), ("L", 2, T, T), ("L", 1, T, F)],
    # 10: everything so far in one longer run.
    10: [("L", 1, F, F), ("L", 2, F, F), ("M", 2, T, F), ("S", 2, T, F), ("L", 2, F, T),
         ("M", 2, T, F), ("L", 2, F, F), ("S", 2, T, F), ("M", 2, F, T), ("L", 2, T, F),
         ("S", 2, F, F), ("L", 1, T, F)],
}

# Level limits: block count, size weights (L, M, S), gap range, turn chance, moving blocks.
LEVELS = {
    "Easy": dict(ids=range(12, 26), blocks=(8, 11), sizes=(70, 30, 0), dl=(1, 3),
                 turn=0.30, moves=(1, 1)),
    "Normal": dict(ids=range(27, 41), blocks=(10, 14), sizes=(35, 50, 15), dl=(1, 4),
                   turn=0.40, moves=(1, 2)),
    "Hard": dict(ids=range(42, 51), blocks=(13, 17), sizes=(10, 50, 40), dl=(2, 5),
                 turn=0.50, moves=(2, 4)),
    "ExHard": dict(ids=range(52, 61), blocks=(16, 21), sizes=(0, 30, 70), dl=(3, 6),
                   turn=0.60, moves=(4, 6)),
}


def grow(rng, lv):
    n = rng.randint(*lv["blocks"])
    moves = rng.randint(*lv["moves"])
    movers = set(rng.sample(range(2, n - 1), min(moves, n - 3)))
    for _ in range(2000):
        rows = [("L", 1, F, F)]
        ok = True
        for r in range(1, n):
            placed = False
            for _ in range(60):
                size = rng.choices("LMS", weights=lv["sizes"])[0]
                dl = rng.randint(*lv["dl"])
                turn = r > 1 and rng.random() < lv["turn"]
                cand = rows + [(size, dl, turn, r in movers)]
                # Judge the new block against what stands; the next row is unknown yet,
                # so assume the travel of a mover against its own gap.
                probe = cand + [("L", dl, F, F)] if r < n - 1 else cand
                if not problems(probe, upto=r + 1):
                    rows = cand
                    placed = True
                    break
            if not placed:
                ok = False
                break
        if ok and not problems(rows):
            return rows
    raise SystemExit("no layout found")


def main():
    os.makedirs(OUT, exist_ok=True)
    for sid, rows in TEACH.items():
        bad = problems(rows)
        if bad:
            raise SystemExit(f"stage {sid}: {bad}")
        write(sid, rows)
    rng = random.Random(20240611)
    for name, lv in LEVELS.items():
        for sid in lv["ids"]:
            write(sid, grow(rng, lv))


def write(sid, rows):
    with open(os.path.join(OUT, f"stage_csv_{sid}"), "w", newline="\n") as f:
        f.write(csv(rows))


if __name__ == "__main__":
    main()
