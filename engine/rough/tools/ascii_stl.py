"""Writes triangles as an ASCII STL whose facets carry their face numbers after "endfacet"."""


def write_ascii_stl(out, name, facets):
    """facets: (a, b, c, face) with a, b, c corner triples; prints the triangle count."""
    with open(out, "w") as f:
        f.write("solid %s\n" % name)
        for a, b, c, face in facets:
            f.write(" facet normal 0 0 0\n  outer loop\n")
            for v in (a, b, c):
                f.write("   vertex %.6f %.6f %.6f\n" % v)
            f.write("  endloop\n endfacet %d\n" % face)
        f.write("endsolid %s\n" % name)
    print("%d triangles" % len(facets))
