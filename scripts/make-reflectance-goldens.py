#!/usr/bin/env python3
"""Writes nxlib/scene/testdata/reflectance_goldens.inc, the expected results of the reflectance
kernels, computed independently of the C++ code from the kernels' formulas.

Double-precision steps use Python floats; every step the kernels take in single precision is
rounded to float32 here after each operation (f32), so that cancellations inside those steps (the
q terms of the Trowbridge-Reitz distributions near the peak) come out as the C++ code sees them and
the test can compare at single-precision tolerance.

Usage: scripts/make-reflectance-goldens.py > nxlib/scene/testdata/reflectance_goldens.inc
"""

import ctypes
import math


def f32(x):
    """x rounded to the nearest float32 (inf on overflow, as a C cast does)."""
    return ctypes.c_float(x).value


def fadd(a, b):
    return f32(a + b)


def fsub(a, b):
    return f32(a - b)


def fmul(a, b):
    return f32(a * b)


def fdiv(a, b):
    return f32(a / b)


def fsqrt(a):
    return f32(math.sqrt(a)) if a >= 0 else math.nan


def fexp(a):
    return f32(math.exp(a))


EPS_F = f32(1e-6)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def fdot(a, b):
    return fadd(fadd(fmul(a[0], b[0]), fmul(a[1], b[1])), fmul(a[2], b[2]))


def unit(x, y, z):
    n = math.sqrt(x * x + y * y + z * z)
    return (x / n, y / n, z / n)


def half(l, v):
    s = (l[0] + v[0], l[1] + v[1], l[2] + v[2])
    ln = math.sqrt(dot(s, s))
    if ln > 1e-12:
        return tuple(c / ln for c in s)
    return tuple(c * 1e12 for c in s)


def geometry(n, l, v):
    h = half(l, v)
    return dot(n, l), dot(n, v), dot(n, h), dot(v, h), dot(h, l)


# --- building blocks -------------------------------------------------------------------------

def fresnel(c, eta, eps):
    g = fsqrt(fsub(fadd(fmul(eta, eta), fmul(c, c)), 1.0))
    a = fmul(fsub(g, c), fsub(g, c))
    da = fadd(fmul(fadd(g, c), fadd(g, c)), eps)
    if da != 0:
        a = fdiv(a, da)
    bn = fsub(fmul(c, fadd(g, c)), 1.0)
    bd = fadd(fmul(c, fsub(g, c)), 1.0)
    b = fmul(bn, bn)
    db = fadd(fmul(bd, bd), eps)
    if db != 0:
        b = fdiv(b, db)
    return fmul(fmul(0.5, a), fadd(1.0, b))


def trowbridge_reitz(nhf, alpha):
    t = fmul(nhf, nhf)
    a2 = fmul(alpha, alpha)
    q = fadd(fmul(t, fsub(a2, 1.0)), 1.0)
    r = fdiv(a2, q) if q != 0 else a2
    k = fdiv(0.25, a2) if abs(alpha) > 1e-6 else f32(2.5e11)
    return fmul(fmul(r, r), k)


def beckmann(nh, m, e):
    tau = f32(math.tan(math.acos(nh)))
    x = fdiv(tau, m) if m != 0 else tau
    num = fexp(-f32(math.pow(x, e)))
    den = fmul(fmul(fmul(4.0, m), m), f32(nh ** 4))
    return fdiv(num, den) if den != 0 else num


def smith_g1(x):
    if not x < f32(1.6):
        return 1.0
    c = [f32(3.535), f32(2.181), f32(2.276), f32(2.577)]
    num = fadd(fmul(c[0], x), fmul(fmul(c[1], x), x))
    den = fadd(fadd(1.0, fmul(c[2], x)), fmul(fmul(c[3], x), x))
    return fdiv(num, den)


def lerp(c0, c1, f):
    return fadd(c0, fmul(f, fsub(c1, c0)))


def tint(c0, c1, w):
    return min(1.0, max(0.0, fadd(c0, fmul(fsub(c1, c0), w))))


def d_plus(nl, nv):
    return max(1e-12, nl * nv)


BLACK = (0.0, 0.0, 0.0)


# --- kernels ---------------------------------------------------------------------------------

def blinn(c0, c1, eta, n, l, v, alpha, modified=False):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv < 0:
        return BLACK
    a = 2 * nh * nv / vh
    b = 2 * nh * nl / vh
    if modified:
        if a <= 0 or b <= 0:
            return BLACK
        g = (1 - math.exp(-a)) * (1 - math.exp(-b))
        fc, eps = f32(hl), 0.0
    else:
        g = min(1.0, a, b)
        if g <= 0:
            return BLACK
        fc, eps = f32(vh), EPS_F
    out = []
    for i in range(3):
        t = trowbridge_reitz(f32(nh), alpha[i])
        lf = lerp(c0[i], c1[i], fresnel(fc, eta[i], eps))
        out.append(f32(fmul(t, lf) * g / d_plus(nl, nv)))
    return tuple(out)


def cook_torrance(c0, c1, eta, n, l, v, m, e):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv < 0:
        return BLACK
    dist = [beckmann(nh, m[i], e[i]) for i in range(3)]
    g = min(1.0, 2 * nh * nv / vh, 2 * nh * nl / vh)
    if g <= 0:
        return BLACK
    out = []
    for i in range(3):
        lf = lerp(c0[i], c1[i], fresnel(f32(hl), eta[i], 0.0))
        out.append(f32(fmul(lf, dist[i]) * g / d_plus(nl, nv)))
    return tuple(out)


def beckmann_lv2(c0, c1, eta, n, l, v, m, e):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv < 0:
        return BLACK
    a = 2 * nh * nv / vh
    b = 2 * nh * nl / vh
    if a <= 0 or b <= 0:
        return BLACK
    g = (1 - math.exp(-a)) * (1 - math.exp(-b))
    out = []
    for i in range(3):
        lf = lerp(c0[i], c1[i], fresnel(f32(vh), eta[i], EPS_F))
        out.append(f32(fmul(lf, beckmann(nh, m[i], e[i])) * g / d_plus(nl, nv)))
    return tuple(out)


def beckmann_lv45(c0, c1, eta, n, l, v, r, e, s, w):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv <= 0 or nl <= 0:
        return BLACK
    nvf, nlf = f32(nv), f32(nl)
    g1v = smith_g1(fdiv(nvf, fmul(fmul(fsqrt(fsub(1.0, fmul(nvf, nvf))), 2.0), r)))
    g1l = smith_g1(fdiv(nlf, fmul(fmul(fsqrt(fsub(1.0, fmul(nlf, nlf))), 2.0), r)))
    rr = r + 1e-12
    nh4 = (nh * nh) * (nh * nh)
    big_e = f32(math.exp(-math.pow(math.tan(math.acos(nh)) / rr, e)) / (rr * rr * nh4 + 1e-12))
    gs = 0.0
    if g1v > EPS_F and g1l > EPS_F:
        gs = fdiv(1.0, fadd(fadd(fdiv(fsub(1.0, g1v), fadd(g1v, EPS_F)), 1.0),
                            fdiv(fsub(1.0, g1l), fadd(g1l, EPS_F))))
    p = fmul(fmul(f32(nh), big_e), gs)
    uv = fadd(fmul(0.5, f32(2 * nv)), fmul(0.5, g1v))
    ul = fadd(fmul(0.5, f32(2 * nl)), fmul(0.5, g1l))
    gb = 0.0
    if uv > EPS_F and ul > EPS_F:
        gb = fdiv(1.0, fadd(fadd(fdiv(fsub(1.0, ul), fadd(ul, EPS_F)),
                                 fdiv(fsub(1.0, uv), fadd(uv, EPS_F))), 1.0))
    k = fmul(fmul(fmul(fdiv(r, fadd(r, 0.5)), 2.0), fmul(fmul(gb, big_e), f32(nh4))), s)
    d = f32(4 * nv * nl + EPS_F)
    out = []
    for i in range(3):
        lf = lerp(c0[i], c1[i], fresnel(f32(vh), eta[i], EPS_F))
        num = fmul(lf, fadd(p, fmul(tint(c0[i], c1[i], w), k)))
        out.append(fdiv(num, d) if d != 0 else num)
    return tuple(out)


def ggx(c0, c1, eta, n, l, v, r, _unused, s, w):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv < 0:
        return BLACK
    nvf, nlf = f32(nv), f32(nl)
    a2 = fmul(r, r)
    gv = fadd(fsqrt(fadd(fmul(fmul(nvf, nvf), fsub(1.0, a2)), a2)), nvf)
    gl = fadd(fsqrt(fadd(fmul(fmul(nlf, nlf), fsub(1.0, a2)), a2)), nlf)
    gs = fdiv(fmul(fmul(4.0, nvf), nlf), fmul(gl, gv))
    if gs < 0:
        return BLACK
    rho = r + EPS_F
    nhf = f32(nh)
    q = fadd(fmul(fmul(nhf, nhf), f32(rho * rho - 1)), 1.0)
    dist = rho * rho / (q * q + 1e-12)
    sheen = fmul(fmul(s, fsqrt(fmul(nvf, nlf))), f32(2.6))
    o = dist * gs / (1e-6 + 4 * nv * nl)
    out = []
    for i in range(3):
        lf = lerp(c0[i], c1[i], fresnel(f32(vh), eta[i], EPS_F))
        t = fadd(1.0, fmul(tint(c0[i], c1[i], w), sheen))
        out.append(f32(fmul(t, lf) * o))
    return tuple(out)


def specular(n, l, v, alpha, eta):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv < 0:
        return BLACK
    p = (2 * nh * nl / vh) * (2 * nh * nv / vh)
    if p <= 0:
        return BLACK
    g = 1 - math.exp(-p)
    out = []
    for i in range(3):
        t = trowbridge_reitz(f32(nh), alpha[i])
        f = fresnel(f32(hl), eta[i], 0.0)
        out.append(f32(fmul(t, f) * g / d_plus(nl, nv)))
    return tuple(out)


def mf_specular(n, l, v, rough, eta):
    nl, nv, nh, vh, hl = geometry(n, l, v)
    if nv < 0:
        return BLACK
    m = fmul(fadd(fadd(rough[1], rough[0]), rough[2]), f32(0.33333334))
    if abs(m) > EPS_F:
        b = fdiv(1.0, m)
    else:
        b = f32(1e6) if m >= 0 else -f32(1e6)
    nhf, nlf, nvf, vhf = f32(nh), f32(nl), f32(nv), f32(vh)
    y = fmul(fmul(b, f32(0.6)), fsub(f32(math.acos(nhf)), EPS_F))
    ex = -1333333.25 if y < EPS_F else fdiv(-1.0, fmul(0.75, y))
    x = fmul(0.75, fsub(1.0, fexp(ex)))
    dist = fmul(fmul(fmul(fmul(x, x), x), x), fmul(b, b))
    p = fmul(fdiv(fmul(fmul(2.0, nhf), nlf), vhf), fdiv(fmul(fmul(2.0, nhf), nvf), vhf))
    if p <= 0:
        return BLACK
    g = fdiv(fsub(1.0, fexp(-p)), max(f32(1e-12), fmul(nvf, nlf)))
    return tuple(fmul(fmul(fresnel(f32(hl), eta[i], 0.0), dist), g) for i in range(3))


def fresnel_legacy(a, b, eta):
    c = f32(dot(a, b))
    return tuple(fresnel(c, eta[i], 0.0) for i in range(3))


def fresnel_double(k, ci, ct):
    ds = ci + k * ct
    if abs(ds) <= 1e-12:
        ds = 1e-12 if ds >= 0 else -1e-12
    dp = ct + k * ci
    if abs(dp) <= 1e-12:
        dp = 1e-12 if dp >= 0 else -1e-12
    rs = (ci - k * ct) / ds
    rp = (ct - k * ci) / dp
    return 0.5 * (rs * rs + rp * rp)


def fresnel_float(k, ci, ct):
    ds = fadd(ci, fmul(k, ct))
    if abs(ds) <= EPS_F:
        ds = EPS_F if ds >= 0 else -EPS_F
    dp = fadd(ct, fmul(k, ci))
    if abs(dp) <= EPS_F:
        dp = EPS_F if dp >= 0 else -EPS_F
    rs = fdiv(fsub(ci, fmul(k, ct)), ds)
    rp = fdiv(fsub(ct, fmul(k, ci)), dp)
    return fmul(0.5, fadd(fmul(rs, rs), fmul(rp, rp)))


def transmission_float(nrm, a, b, r, eta, e):
    if eta < 1:
        nrm = tuple(-c for c in nrm)
        eta = fdiv(1.0, eta)
        x, y = a, b
    else:
        x, y = b, a
    nx, ny = fdot(nrm, x), fdot(nrm, y)
    if ny >= -EPS_F or nx <= EPS_F:
        return 0.0
    t = tuple(-fadd(x[i], fmul(y[i], eta)) for i in range(3))
    ln = fsqrt(fdot(t, t))
    scale = fdiv(1.0, ln) if ln > EPS_F else f32(1e6)
    t = tuple(fmul(c, scale) for c in t)
    ct = fdot(nrm, t)
    if ct < EPS_F:
        return 0.0
    c = fdot(t, x)
    if c <= EPS_F:
        return 0.0
    w = fmul(-nx, ny)
    hh = fexp(fmul(fmul(-2.0, w), c))
    ct = min(ct, f32(0.999999))
    ii = fexp(-f32(math.pow(fdiv(f32(math.tan(f32(math.acos(ct)))), fadd(EPS_F, r)), e)))
    g = fsqrt(fsub(fadd(fmul(c, c), fmul(eta, eta)), 1.0))
    dm = max(fmul(fadd(g, c), fadd(g, c)), EPS_F)
    fm = fdiv(fmul(fsub(g, c), fsub(g, c)), dm)
    nn = fsub(fmul(c, fadd(g, c)), 1.0)
    nd = fadd(fmul(c, fsub(g, c)), 1.0)
    dn = max(fmul(nd, nd), EPS_F)
    fn = fdiv(fmul(nn, nn), dn)
    f = fmul(fmul(0.5, fm), fadd(fn, 1.0))
    ct2 = fmul(ct, ct)
    den = fadd(fmul(fmul(fmul(fmul(ct2, ct2), 4.0), r), r), EPS_F)
    res = fmul(fdiv(ii, den), fsub(1.0, f))
    res = fmul(res, fsub(1.0, hh))
    return fdiv(res, fadd(EPS_F, w))


def transmission(nrm, a, b, r, eta, e):
    nf, af, bf = (tuple(f32(c) for c in vec) for vec in (nrm, a, b))
    return tuple(transmission_float(nf, af, bf, r[i], eta[i], e[i]) for i in range(3))


# --- cases -----------------------------------------------------------------------------------

# Shading geometries (n, l, v): near-mirror, off-axis, grazing light, tilted frames, the exact
# mirror configuration (h == n) and a light just above the horizon.
GEOMETRIES = [
    ((0.0, 0.0, 1.0), unit(0.3, 0.2, 0.9), unit(-0.25, -0.1, 0.95)),
    (unit(0.1, -0.2, 0.97), unit(0.5, 0.1, 0.6), unit(-0.4, 0.3, 0.7)),
    (unit(0.3, 0.4, 0.85), unit(0.9, 0.0, 0.2), unit(0.0, 0.6, 0.8)),
    ((0.0, 1.0, 0.0), unit(-0.2, 0.8, 0.3), unit(0.6, 0.5, -0.2)),
    ((0.0, 0.0, 1.0), (0.6, 0.0, 0.8), (-0.6, 0.0, 0.8)),
    (unit(-0.2, 0.1, 0.9), unit(0.7, -0.6, 0.35), unit(-0.5, 0.2, 0.6)),
]


def fcol(*c):
    return tuple(f32(x) for x in c)


# Colour and parameter sets, cycled against the geometries so every kernel sees several of each.
PARAMS = [
    dict(c0=fcol(0.04, 0.05, 0.06), c1=fcol(1.0, 0.8, 0.6), eta=fcol(1.5, 1.33, 2.0),
         p0=fcol(0.2, 0.5, 0.8), p1=fcol(2.0, 1.5, 2.5), r=f32(0.3), e=f32(2.0), s=f32(0.5),
         w=f32(0.3)),
    dict(c0=fcol(0.9, 0.1, 0.3), c1=fcol(0.2, 0.7, 1.0), eta=fcol(2.5, 1.1, 1.7),
         p0=fcol(0.05, 0.3, 0.6), p1=fcol(4.5, 2.0, 1.0), r=f32(0.1), e=f32(4.5), s=f32(1.0),
         w=f32(1.0)),
    dict(c0=fcol(0.0, 0.5, 1.0), c1=fcol(1.0, 1.0, 0.0), eta=fcol(1.2, 3.0, 1.45),
         p0=fcol(0.7, 0.15, 0.35), p1=fcol(1.0, 3.0, 2.0), r=f32(0.6), e=f32(1.5), s=f32(0.0),
         w=f32(0.0)),
]

TRANSMISSION_GEOMETRIES = [
    # eta < 1 branch: N is flipped and A, below the surface, is kept as X.
    ((0.0, 0.0, 1.0), unit(0.2, -0.1, -0.9), unit(-0.3, 0.2, 0.9)),
    (unit(0.1, 0.2, 0.97), unit(0.5, -0.1, -0.8), unit(-0.4, 0.2, 0.85)),
    # eta >= 1 branch: B on the side of N (exchanged into X).
    ((0.0, 0.0, 1.0), unit(0.2, -0.1, -0.9), unit(-0.3, 0.2, 0.9)),
    (unit(0.2, -0.1, 0.95), unit(-0.1, 0.3, -0.9), unit(0.25, -0.35, 0.9)),
]
TRANSMISSION_PARAMS = [
    dict(r=fcol(0.3, 0.5, 0.8), eta=fcol(0.7, 0.75, 0.67), e=fcol(2.0, 1.5, 3.0)),
    dict(r=fcol(0.2, 0.4, 0.9), eta=fcol(0.8, 0.6, 0.9), e=fcol(1.0, 2.0, 2.5)),
    dict(r=fcol(0.3, 0.5, 0.8), eta=fcol(1.5, 1.33, 2.0), e=fcol(2.0, 1.5, 3.0)),
    dict(r=fcol(0.6, 0.25, 0.45), eta=fcol(1.1, 1.7, 1.25), e=fcol(1.5, 2.5, 2.0)),
]

# Straight through an index just below 1: X + eta Y nearly cancels, so the sum is scaled by 1e6
# instead of normalised.
TRANSMISSION_EXTRA = [
    ((0.0, 0.0, -1.0), (0.0, 0.0, 1.0), (0.0, 0.0, -1.0),
     dict(r=fcol(0.3, 0.5, 0.8), eta=fcol(0.9999995, 0.9999997, 0.9999993), e=fcol(2.0, 1.5, 3.0))),
]

# The last four: denominators of 4e-4 (above both guards), 4e-7 and 4e-11 (held at 1e-6 in single
# precision only) and 4e-13 (held at both guards).
FRESNEL_CASES = [(1.5, 0.9, 0.95), (1.0 / 1.33, 0.5, 0.3), (2.4, 0.1, 0.7), (1.2, 0.0, 0.6),
                 (0.8, 1.0, 1.0), (3.0, -0.4, 0.2), (1.0, 3e-4, 1e-4), (1.0, 3e-7, 1e-7),
                 (1.0, 3e-11, 1e-11), (1.0, 3e-13, 1e-13)]

FRESNEL_LEGACY_CASES = [
    (unit(0.3, 0.2, 0.9), unit(0.1, 0.1, 1.0), fcol(1.5, 1.33, 2.0)),
    (unit(1.0, 0.0, 0.2), (0.0, 0.0, 1.0), fcol(2.5, 1.1, 1.7)),
    (unit(-0.5, 0.5, 0.3), unit(0.2, 0.4, 0.8), fcol(1.2, 3.0, 1.45)),
]


def num(x):
    if math.isnan(x) or math.isinf(x):
        raise ValueError("golden value is not finite: %r" % x)
    return repr(float(x))


def fl(x):
    return num(x) + "f"


def vec(v):
    return "{%s}" % ", ".join(num(c) for c in v)


def col(c):
    return "{%s}" % ", ".join(fl(x) for x in c)


# Roughness at and just above zero: the distribution's fixed factor 2.5e11 instead of 0.25/alpha^2,
# at the exact mirror configuration and off it.
TINY_ROUGHNESS = dict(PARAMS[0], p0=fcol(0.0, 1e-7, 0.3))
# Roughness between 1e-6 and 1e-3: the factor is 0.25/alpha^2 here, not the fixed one.
SMALL_ROUGHNESS = dict(PARAMS[0], p0=fcol(1e-5, 1e-4, 5e-4))
EXTRA_CASES = {
    "kBlinnGoldens": [(TINY_ROUGHNESS, GEOMETRIES[4]), (TINY_ROUGHNESS, GEOMETRIES[1]),
                      (SMALL_ROUGHNESS, GEOMETRIES[4]), (SMALL_ROUGHNESS, GEOMETRIES[1])],
    "kSpecularGoldens": [(SMALL_ROUGHNESS, GEOMETRIES[4]), (SMALL_ROUGHNESS, GEOMETRIES[1])],
    # A mean roughness of 0 and one just below it: 1/m is held at +1e6 and -1e6.
    "kMFSpecularGoldens": [(dict(PARAMS[0], p0=fcol(0.0, 0.0, 0.0)), GEOMETRIES[1]),
                           (dict(PARAMS[0], p0=fcol(-1e-7, -1e-7, -1e-7)), GEOMETRIES[1])],
}

# Light and viewer opposed just above the horizon (v.h = h.l = 0.001) with indices just above 1:
# the Fresnel divisor (g + c)^2 is then of the order of the guard 1e-6, so the guarded and the
# unguarded kernels differ by several per cent.
NEAR_UNIT_INDEX = dict(PARAMS[0], eta=fcol(1.0000005, 1.0000002, 1.001))
OPPOSED_GRAZING = ((0.0, 0.0, 1.0), unit(-1.0, 0.0, 0.001), unit(1.0, 0.0, 0.001))
GRAZING_CASES = [(NEAR_UNIT_INDEX, OPPOSED_GRAZING)]


def kernel_table(name, kernel):
    lines = ["const KernelCase %s[] = {" % name]
    cases = [(PARAMS[(gi + pi) % len(PARAMS)], g) for gi, g in enumerate(GEOMETRIES)
             for pi in range(2)]
    for p, (n, l, v) in cases + EXTRA_CASES.get(name, []) + GRAZING_CASES:
        res = kernel(p, n, l, v)
        lines.append("    {%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s}," % (
            col(p["c0"]), col(p["c1"]), col(p["eta"]), vec(n), vec(l), vec(v), col(p["p0"]),
            col(p["p1"]), fl(p["r"]), fl(p["e"]), fl(p["s"]), fl(p["w"]), col(res)))
    lines.append("};")
    return "\n".join(lines)


KERNELS = [
    ("kBlinnGoldens", lambda p, n, l, v: blinn(p["c0"], p["c1"], p["eta"], n, l, v, p["p0"])),
    ("kBlinnModifiedGoldens",
     lambda p, n, l, v: blinn(p["c0"], p["c1"], p["eta"], n, l, v, p["p0"], modified=True)),
    ("kCookTorranceGoldens",
     lambda p, n, l, v: cook_torrance(p["c0"], p["c1"], p["eta"], n, l, v, p["p0"], p["p1"])),
    ("kBeckmannLV2Goldens",
     lambda p, n, l, v: beckmann_lv2(p["c0"], p["c1"], p["eta"], n, l, v, p["p0"], p["p1"])),
    ("kBeckmannLV45Goldens",
     lambda p, n, l, v: beckmann_lv45(p["c0"], p["c1"], p["eta"], n, l, v, p["r"], p["e"],
                                      p["s"], p["w"])),
    ("kGGXGoldens",
     lambda p, n, l, v: ggx(p["c0"], p["c1"], p["eta"], n, l, v, p["r"], p["e"], p["s"],
                            p["w"])),
    ("kSpecularGoldens", lambda p, n, l, v: specular(n, l, v, p["p0"], p["eta"])),
    ("kMFSpecularGoldens", lambda p, n, l, v: mf_specular(n, l, v, p["p0"], p["eta"])),
]


def main():
    out = ["// Expected results of the reflectance kernels; generated by",
           "// scripts/make-reflectance-goldens.py, do not edit by hand.", ""]
    for name, kernel in KERNELS:
        out.append(kernel_table(name, kernel))
        out.append("")
    out.append("const TransmissionCase kTransmissionGoldens[] = {")
    for gi, (nrm, a, b) in enumerate(TRANSMISSION_GEOMETRIES):
        for pi in range(2):
            p = TRANSMISSION_PARAMS[(gi // 2) * 2 + pi]
            res = transmission(nrm, a, b, p["r"], p["eta"], p["e"])
            out.append("    {%s, %s, %s, %s, %s, %s, %s}," % (
                vec(nrm), vec(a), vec(b), col(p["r"]), col(p["eta"]), col(p["e"]), col(res)))
    for nrm, a, b, p in TRANSMISSION_EXTRA:
        res = transmission(nrm, a, b, p["r"], p["eta"], p["e"])
        out.append("    {%s, %s, %s, %s, %s, %s, %s}," % (
            vec(nrm), vec(a), vec(b), col(p["r"]), col(p["eta"]), col(p["e"]), col(res)))
    out.append("};")
    out.append("")
    out.append("const FresnelCase kFresnelGoldens[] = {")
    for k, ci, ct in FRESNEL_CASES:
        kf, cif, ctf = f32(k), f32(ci), f32(ct)
        out.append("    {%s, %s, %s, %s, %s}," % (num(k), num(ci), num(ct),
                                                 num(fresnel_double(k, ci, ct)),
                                                 fl(fresnel_float(kf, cif, ctf))))
    out.append("};")
    out.append("")
    out.append("const FresnelLegacyCase kFresnelLegacyGoldens[] = {")
    for a, b, eta in FRESNEL_LEGACY_CASES:
        out.append("    {%s, %s, %s, %s}," % (vec(a), vec(b), col(eta),
                                             col(fresnel_legacy(a, b, eta))))
    out.append("};")
    print("\n".join(out))


if __name__ == "__main__":
    main()
