#!/usr/bin/env python3
"""Expected values for noise_test.cpp, computed independently of the C++ code.

The 3-D noise follows the published improved-noise reference (Java) line for line:
grad() picks u and v by the hash bits, and the lattice hashes are nested A/AA/AB/B/BA/BB.
The 1-D and 2-D variants use the gradient tables of this project. Prints the numbers
with 17 significant digits so that they survive the round trip into a double literal.
"""
import math

perm = [151,160,137,91,90,15,131,13,201,95,96,53,194,233,7,225,140,36,103,30,69,142,8,99,37,240,21,10,23,
190,6,148,247,120,234,75,0,26,197,62,94,252,219,203,117,35,11,32,57,177,33,88,237,149,56,87,174,20,125,136,171,168,
68,175,74,165,71,134,139,48,27,166,77,146,158,231,83,111,229,122,60,211,133,230,220,105,92,41,55,46,245,40,244,
102,143,54,65,25,63,161,1,216,80,73,209,76,132,187,208,89,18,169,200,196,135,130,116,188,159,86,164,100,109,198,173,186,
3,64,52,217,226,250,124,123,5,202,38,147,118,126,255,82,85,212,207,206,59,227,47,16,58,17,182,189,28,42,223,183,170,213,
119,248,152,2,44,154,163,70,221,153,101,155,167,43,172,9,129,22,39,253,19,98,108,110,79,113,224,232,178,185,112,104,218,246,97,228,
251,34,242,193,238,210,144,12,191,179,162,241,81,51,145,235,249,14,239,107,49,192,214,31,181,199,106,157,184,84,204,176,115,121,50,45,127,4,150,254,
138,236,205,93,222,114,67,29,24,72,243,141,128,195,78,66,215,61,156,180]

p = perm + perm


def fade(t):
    return t * t * t * (t * (t * 6 - 15) + 10)


def lerp(t, a, b):
    return a + t * (b - a)


def grad3(h, x, y, z):
    h &= 15
    u = x if h < 8 else y
    v = y if h < 4 else (x if h in (12, 14) else z)
    return (u if (h & 1) == 0 else -u) + (v if (h & 2) == 0 else -v)


def noise3(x, y, z):
    X, Y, Z = math.floor(x) & 255, math.floor(y) & 255, math.floor(z) & 255
    x -= math.floor(x)
    y -= math.floor(y)
    z -= math.floor(z)
    u, v, w = fade(x), fade(y), fade(z)
    A = p[X] + Y
    AA = p[A] + Z
    AB = p[A + 1] + Z
    B = p[X + 1] + Y
    BA = p[B] + Z
    BB = p[B + 1] + Z
    return lerp(w, lerp(v, lerp(u, grad3(p[AA], x, y, z), grad3(p[BA], x - 1, y, z)),
                        lerp(u, grad3(p[AB], x, y - 1, z), grad3(p[BB], x - 1, y - 1, z))),
                lerp(v, lerp(u, grad3(p[AA + 1], x, y, z - 1), grad3(p[BA + 1], x - 1, y, z - 1)),
                        lerp(u, grad3(p[AB + 1], x, y - 1, z - 1), grad3(p[BB + 1], x - 1, y - 1, z - 1))))


GRAD2 = [(1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1), (0, 1)]


def noise2(x, y):
    X, Y = math.floor(x) & 255, math.floor(y) & 255
    x -= math.floor(x)
    y -= math.floor(y)

    def g(h, dx, dy):
        gx, gy = GRAD2[h & 7]
        return gx * dx + gy * dy

    u, v = fade(x), fade(y)
    return lerp(v, lerp(u, g(p[p[X] + Y], x, y), g(p[p[X + 1] + Y], x - 1, y)),
                lerp(u, g(p[p[X] + Y + 1], x, y - 1), g(p[p[X + 1] + Y + 1], x - 1, y - 1)))


def noise1(x):
    X = math.floor(x) & 255
    x -= math.floor(x)
    g = lambda h, d: d if h & 1 else -d
    return lerp(fade(x), g(p[X], x), g(p[X + 1], x - 1))


for point in [(3.14, 42.0, 7.0), (0.5, 0.5, 0.5), (-1.25, 2.75, -3.5), (100.3, -7.6, 0.01), (255.9, 256.1, -0.7)]:
    print("3d", point, "%.17g" % noise3(*point))
for point in [(0.5, 0.5), (-2.3, 7.9), (12.125, -0.375)]:
    print("2d", point, "%.17g" % noise2(*point))
for x in [0.5, -3.3, 77.7]:
    print("1d", x, "%.17g" % noise1(x))
