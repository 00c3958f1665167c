#!/usr/bin/env python3
"""Writes output/uhat.out: a small made-up path-sampling run of 5 grid
points with 1000 autocorrelated draws each (AR(1), rho 0.7, around a smooth
curve of t), every chain followed by the mean of its draws as written."""
import random

G, N, RHO = 5, 1000, 0.7
rng = random.Random(7)
lines = [f"{G} {N}"]
for i in range(G):
    t = i / (G - 1)
    level = -2.0 + 3.0 * t - 0.8 * t * t
    x = rng.gauss(0.0, 1.0) / (1 - RHO * RHO) ** 0.5
    draws = []
    for _ in range(N):
        x = RHO * x + rng.gauss(0.0, 1.0)
        draws.append(float(f"{level + 0.5 * x:.6g}"))
    mean = sum(draws) / N
    text = [f"{d:.6g}" for d in draws]
    lines += [" ".join(text[k:k + 10]) for k in range(0, N, 10)]
    lines.append(f"{mean:.10g}")
with open("output/uhat.out", "w") as f:
    f.write("\n".join(lines) + "\n")
