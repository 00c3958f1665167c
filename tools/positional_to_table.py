#!/usr/bin/env python3
"""Writes gradex's positional data file (or gradex-mc's rating file) as a
table of ratings.

    positional_to_table.py DATA NRESP NQUEST NCAT1 ... NCAT_NQUEST NRATER NMODE TABLE ITEMS
    positional_to_table.py --mixed CR NRESP NQUEST NCAT1 ... NCAT_NQUEST DROW TABLE ITEMS

With --rated (before the other words) only the ratings given get a row.

TABLE gets one row per examinee, item and rater in the data file's own order
(examinee, then item, then rater), a score that is the missing code written
as NA, and the pair's mode code (gradex-mc's file has no modes and its table
no mode column); ITEMS gets each item's category count. The
names are e0.., q0.., r0..; read with `gradex --table TABLE --items ITEMS NSIM`
they number every examinee, item and rater as the data file does, so the run
draws the same chains byte for byte.
"""
import csv
import sys


def main(argv):
    rated = len(argv) > 1 and argv[1] == "--rated"
    if rated:
        argv = argv[1:]
    mixed = len(argv) > 1 and argv[1] == "--mixed"
    if mixed:
        argv = argv[1:]
    if len(argv) < 6:
        sys.exit(__doc__)
    data, nresp, nquest = argv[1], int(argv[2]), int(argv[3])
    ncat = [int(a) for a in argv[4:4 + nquest]]
    nrater = int(argv[4 + nquest])
    rest = argv[5 + nquest:] if mixed else argv[6 + nquest:]
    table, items = rest[0], rest[1]
    with open(data) as f:
        values = [int(t) for t in f.read().split()]
    block = nresp * nquest * nrater
    scores = values[:block]
    modes = [0] * block if mixed else values[block:2 * block]
    # A pair's mode is its first nonzero code, which every row of the pair repeats.
    pair_mode = {}
    for i, m in enumerate(modes):
        q, k = (i // nrater) % nquest, i % nrater
        if m and (q, k) not in pair_mode:
            pair_mode[(q, k)] = m
    with open(table, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["examinee", "item", "rater", "score"] + ([] if mixed else ["mode"]))
        for i, s in enumerate(scores):
            r, q, k = i // (nquest * nrater), (i // nrater) % nquest, i % nrater
            if rated and s == ncat[q]:
                continue
            row = [f"e{r}", f"q{q}", f"r{k}", "NA" if s == ncat[q] else s]
            w.writerow(row + ([] if mixed else [pair_mode.get((q, k), 0)]))
    with open(items, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["item", "categories"])
        for q in range(nquest):
            w.writerow([f"q{q}", ncat[q]])


if __name__ == "__main__":
    main(sys.argv)
