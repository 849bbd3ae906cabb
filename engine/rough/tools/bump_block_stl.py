#!/usr/bin/env python3
"""Writes a closed ASCII STL for the harnesses: a block 0..W x 0..W whose top is a field of bumps
and dips (islands and pockets at every level), on a flat bottom. The number after "endfacet" is
the face: 0 the top, 1 to 4 the walls, 5 the bottom.

    python3 bump_block_stl.py OUT.stl [N]     # N x N squares on the top (default 90)
"""
import math
import sys

from ascii_stl import write_ascii_stl


def height(x, y, w):
    return 20.0 + 8.0 * math.sin(2.5 * math.pi * x / w) * math.cos(2.0 * math.pi * y / w) + 3.0 * math.cos(
        7.0 * math.pi * (x + y) / w)


def main():
    out = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 90
    w = 100.0
    step = w / n
    top = [[(i * step, j * step, height(i * step, j * step, w)) for j in range(n + 1)] for i in range(n + 1)]
    facets = []

    def add(a, b, c, face):
        facets.append((a, b, c, face))

    for i in range(n):
        for j in range(n):
            a, b, c, d = top[i][j], top[i + 1][j], top[i + 1][j + 1], top[i][j + 1]
            add(a, b, c, 0)
            add(a, c, d, 0)
    # The boundary of the top, counter-clockwise from above, and its foot at z 0.
    ring = [top[i][0] for i in range(n)] + [top[n][j] for j in range(n)] + \
           [top[i][n] for i in range(n, 0, -1)] + [top[0][j] for j in range(n, 0, -1)]
    for k in range(len(ring)):
        p, q = ring[k], ring[(k + 1) % len(ring)]
        face = 1 + k // n
        p0, q0 = (p[0], p[1], 0.0), (q[0], q[1], 0.0)
        add(p0, q0, q, face)
        add(p0, q, p, face)
    centre = (w / 2, w / 2, 0.0)
    for k in range(len(ring)):
        p, q = ring[k], ring[(k + 1) % len(ring)]
        add(centre, (q[0], q[1], 0.0), (p[0], p[1], 0.0), 5)
    write_ascii_stl(out, "bumps", facets)


main()
