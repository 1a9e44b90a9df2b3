#!/usr/bin/env python3
"""Prints the directions of the first environment lights as a C++ table, computed independently
of the C++ code: the Mersenne Twister seeded with sgenrand(567) (the original 1998 seeding), three
draws x, y, z of genrand / 4294967295 * 2 - 1 until the point lies in the unit ball, the unit
vector, and a new candidate while any earlier light lies closer than 2.25 / sqrt(i) radians
(sqrt(i) in single precision).

Usage: scripts/make-enviro-light-directions.py [count]  (6 by default)
"""

import ctypes
import math
import sys

N, M = 624, 397


def f32(x):
    return ctypes.c_float(x).value


class Twister:
    def __init__(self, seed):
        self.mt = [0] * N
        for i in range(N):
            self.mt[i] = seed & 0xFFFF0000
            seed = (69069 * seed + 1) & 0xFFFFFFFF
            self.mt[i] |= (seed & 0xFFFF0000) >> 16
            seed = (69069 * seed + 1) & 0xFFFFFFFF
        self.index = N

    def genrand(self):
        mt = self.mt
        if self.index >= N:
            for k in range(N):
                y = (mt[k] & 0x80000000) | (mt[(k + 1) % N] & 0x7FFFFFFF)
                mt[k] = mt[(k + M) % N] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF


def directions(count):
    mt = Twister(567)
    result = []
    for i in range(count):
        while True:
            while True:
                x, y, z = (mt.genrand() / 4294967295.0 * 2.0 - 1.0 for _ in range(3))
                if x * x + y * y + z * z <= 1.0:
                    break
            length = math.sqrt(x * x + y * y + z * z)
            scale = 1.0 / length if length > 1e-12 else 1e12
            d = (x * scale, y * scale, z * scale)
            if i == 0:
                break
            limit = 2.25 / f32(math.sqrt(f32(i)))
            # Each earlier light's view looks from the light towards the origin, along -e.
            if all(math.acos(max(-1.0, min(1.0, sum(a * b for a, b in zip(d, e))))) >= limit
                   for e in result):
                break
        result.append(d)
    return result


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 6
    for d in directions(count):
        print("{%.17g, %.17g, %.17g}," % d)


if __name__ == "__main__":
    main()
