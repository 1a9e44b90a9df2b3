#!/usr/bin/env python3
"""Prints where one contraction step of the skeleton generator moves five working points (the
last one frozen), computed independently of the C++ code in double precision from the step's
formulas: c = 4 / h^2; the mean of the samples weighted exp(-c r^2) / r with the direction of
spread (each weighted offset added when it agrees with the running sum, else subtracted); then
the pull of the others, weighted exp(-c r^2) / r^2 and 0.35 |cos|, along that direction only.
exp is Schraudolph's approximation, as the generator uses it.

Usage: scripts/make-skeleton-contraction-step.py
"""

import math
import struct


def fast_exp(x):
    if x < -20.0:
        return 0.0
    upper = math.trunc(1512775.3951951822 * x + 1072632447.0)
    return struct.unpack("<d", struct.pack("<Q", (upper & 0xFFFFFFFF) << 32))[0]


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def add(a, b):
    return [a[i] + b[i] for i in range(3)]


def mul(a, s):
    return [a[i] * s for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def unit(v):
    length = math.sqrt(dot(v, v))
    return mul(v, 1.0 / length if length > 1e-6 else 1e6)


def contraction_step(points, frozen, samples, h):
    c = 4.0 / (h * h)
    x = [p[:] for p in points]
    t = [[0.0, 0.0, 0.0] for _ in x]
    for i in range(len(x)):
        if frozen[i]:
            continue
        total, weights, spread = [0.0, 0.0, 0.0], 0.0, [0.0, 0.0, 0.0]
        for s in samples:
            d = sub(s, x[i])
            r2 = dot(d, d)
            if not r2 > 1e-6:
                continue
            alpha = fast_exp(-c * r2) / math.sqrt(r2)
            total = add(total, mul(s, alpha))
            weights += alpha
            offset = mul(d, alpha)
            spread = add(spread, offset) if dot(offset, spread) > 0 else sub(spread, offset)
        if weights > 0:
            x[i] = mul(total, 1.0 / weights)
        t[i] = unit(spread)
    y = [p[:] for p in x]
    for i in range(len(x)):
        if frozen[i]:
            continue
        weights, pull = 0.0, [0.0, 0.0, 0.0]
        for other in y:
            d = sub(other, x[i])
            r2 = dot(d, d)
            if not r2 > 1e-6:
                continue
            beta = fast_exp(-c * r2) / r2
            weights += beta
            pull = sub(pull, mul(d, 0.35 * abs(dot(unit(d), t[i])) * beta))
        if weights > 0:
            x[i] = add(x[i], mul(t[i], dot(mul(pull, 1.0 / weights), t[i])))
    return x


def main():
    points = [[0, 0, 0], [1, 0, 0], [0, 1.5, 0], [0, 0, 0.7], [0.8, 0.6, 0.9]]
    frozen = [False, False, False, False, True]
    for p in contraction_step(points, frozen, [q[:] for q in points], 1.5):
        print("{%.9gf, %.9gf, %.9gf}," % tuple(p))


if __name__ == "__main__":
    main()
