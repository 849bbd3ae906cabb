#!/usr/bin/env python3
"""Writes a closed ASCII STL for the harnesses: a block 0..20S x 0..40 rising in S steps of 20 in
x to z 10, 20, 30, ..., every face cut into squares of about CELL (the shared edges meet vertex to
vertex). The number after "endfacet" is the face: 0 the bottom, 1 the side at y 0, 2 the side at
y 40, 3 .. S + 3 the walls from x 0 to x 20S, then the tops of the steps.

    python3 stepped_block_stl.py OUT.stl [S] [CELL]     # defaults: 3 steps, 1 mm
"""
import sys

from ascii_stl import write_ascii_stl


def main():
    out = sys.argv[1]
    steps = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    cell = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
    width, depth, rise = 20.0, 40.0, 10.0
    nx, ny, nz = max(1, round(width / cell)), max(1, round(depth / cell)), max(1, round(rise / cell))
    xs = [width * i / nx for i in range(nx * steps + 1)]  # every x of the grid, 0 .. 20S
    ys = [depth * j / ny for j in range(ny + 1)]
    zs = [rise * k / nz for k in range(nz * steps + 1)]
    height = [rise * (s + 1) for s in range(steps)]
    facets = []

    def quad(a, b, c, d, face):  # counter-clockwise seen from outside
        facets.append((a, b, c, face))
        facets.append((a, c, d, face))

    column = lambda i: min(i // nx, steps - 1)  # the step over the grid square from xs[i]
    top_index = lambda s: nz * (s + 1)  # index of the step's height in zs
    for i in range(len(xs) - 1):
        for j in range(ny):
            quad((xs[i], ys[j], 0), (xs[i], ys[j + 1], 0), (xs[i + 1], ys[j + 1], 0), (xs[i + 1], ys[j], 0), 0)
    for i in range(len(xs) - 1):
        for k in range(top_index(column(i))):
            y0, y1 = ys[0], ys[-1]
            quad((xs[i], y0, zs[k]), (xs[i + 1], y0, zs[k]), (xs[i + 1], y0, zs[k + 1]), (xs[i], y0, zs[k + 1]), 1)
            quad((xs[i + 1], y1, zs[k]), (xs[i], y1, zs[k]), (xs[i], y1, zs[k + 1]), (xs[i + 1], y1, zs[k + 1]), 2)
    for w in range(steps + 1):  # wall w at x 20w, from the step before it (or 0) to the step after it
        x = width * w
        low = 0 if w in (0, steps) else top_index(w - 1)
        high = top_index(w) if w < steps else top_index(steps - 1)
        for j in range(ny):
            for k in range(low, high):
                a, b = (x, ys[j], zs[k]), (x, ys[j + 1], zs[k])
                c, d = (x, ys[j + 1], zs[k + 1]), (x, ys[j], zs[k + 1])
                if w == steps:
                    quad(a, b, c, d, 3 + w)  # faces +x
                else:
                    quad(b, a, d, c, 3 + w)  # faces -x
    for s in range(steps):
        z = height[s]
        for i in range(nx * s, nx * (s + 1)):
            for j in range(ny):
                quad((xs[i], ys[j], z), (xs[i + 1], ys[j], z), (xs[i + 1], ys[j + 1], z), (xs[i], ys[j + 1], z),
                     4 + steps + s)
    write_ascii_stl(out, "steps", facets)


main()
