#!/usr/bin/env python3
"""Writes gradex's positional data file as a table of ratings.

    positional_to_table.py DATA NRESP NQUEST NCAT1 ... NCAT_NQUEST NRATER NMODE TABLE ITEMS

TABLE gets one row per examinee, item and rater in the data file's own order
(examinee, then item, then rater), a score that is the missing code written
as NA, and the pair's mode code; ITEMS gets each item's category count. The
names are e0.., q0.., r0..; read with `gradex --table TABLE --items ITEMS NSIM`
they number every examinee, item and rater as the data file does, so the run
draws the same chains byte for byte.
"""
import csv
import sys


def main(argv):
    if len(argv) < 6:
        sys.exit(__doc__)
    data, nresp, nquest = argv[1], int(argv[2]), int(argv[3])
    ncat = [int(a) for a in argv[4:4 + nquest]]
    nrater = int(argv[4 + nquest])
    table, items = argv[6 + nquest], argv[7 + nquest]
    with open(data) as f:
        values = [int(t) for t in f.read().split()]
    block = nresp * nquest * nrater
    scores, modes = values[:block], values[block:2 * block]
    # A pair's mode is its first nonzero code, which every row of the pair repeats.
    pair_mode = {}
    for i, m in enumerate(modes):
        q, k = (i // nrater) % nquest, i % nrater
        if m and (q, k) not in pair_mode:
            pair_mode[(q, k)] = m
    with open(table, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["examinee", "item", "rater", "score", "mode"])
        for i, s in enumerate(scores):
            r, q, k = i // (nquest * nrater), (i // nrater) % nquest, i % nrater
            w.writerow([f"e{r}", f"q{q}", f"r{k}", "NA" if s == ncat[q] else s, pair_mode.get((q, k), 0)])
    with open(items, "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["item", "categories"])
        for q in range(nquest):
            w.writerow([f"q{q}", ncat[q]])


if __name__ == "__main__":
    main(sys.argv)
