#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets from the examples and the test
fixtures: each seed is the sizes line the target reads first, then the file
(or the six files of gradex-mc, separated by '|'), cut to a few examinees
or draws so that the fuzzer mutates small inputs. Run from anywhere:
    python3 tests/fuzz/make_corpus.py
"""
import pathlib

root = pathlib.Path(__file__).resolve().parents[2]
out = root / "tests" / "fuzz" / "corpus"


def put(target, name, data):
    d = out / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data.encode() if isinstance(data, str) else data)


def lines(path):
    return (root / path).read_text().splitlines(keepends=True)


# gradex: examples/ratermode is 450 examinees of 4 items (4 5 5 3
# categories), 10 raters, 2 modes, one line per examinee in each block.
data = lines("examples/ratermode/data.txt")
put("rater_data", "example_12", "12 4 4 5 5 3 10 2\n" + "".join(data[:12] + data[450:462]))
put("rater_data", "one_examinee", "1 1 2 8 1\n0 1 2 2 2 2 2 2\n1 1 0 0 0 0 0 0\n")

# gradex-mc: the small fixture (6 examinees, items of 3 and 4 categories, 2
# multiple-choice items, a 3 x 2 design) and the first 10 examinees of
# examples/mixed (300 examinees, 4 and 5 categories, 8 multiple-choice
# items, a 6 x 2 design).
names = ["cr.txt", "s1MCQRX.txt", "s1designfull.txt", "s1dXTX.txt", "s1dXTXI.txt", "s1dCDXTXI.txt"]
small = "tests/mixed/fixtures/small"
put("mixed_files", "small_fixture", "6 2 3 4 2 3 2\n" + "|".join((root / small / n).read_text() for n in names))
ex = ["".join(lines("examples/mixed/" + n)[:10]) if n in names[:2] else (root / "examples/mixed" / n).read_text()
      for n in names]
put("mixed_files", "example_10", "10 2 4 5 8 6 2\n" + "|".join(ex))

# chainvar: the first 20 draws of each of the 5 chains of examples/chainvar
# with their means as given, and the three-point set of the tests.
words = (root / "examples/chainvar/output/uhat.out").read_text().split()
g, n = int(words[0]), int(words[1])
chains = []
for i in range(g):
    chain = words[2 + i * (n + 1): 2 + (i + 1) * (n + 1)]
    chains.append(" ".join(chain[:20] + chain[-1:]) + "\n")
put("chains", "example_20", "3\n%d 20\n" % g + "".join(chains))
put("chains", "three_points", "1\n3 4\n1 3 1 3 2\n0 0 2 2 1\n5 5 5 5 4\n")

# The token reader: integers, reals and tokens at the edges of both.
put("token_reader", "numbers", b"\x55" + b"1 -2 +3 4.5e3 .5 5. 1e-300 2147483647 -2147483648 0.000001\n")
put("token_reader", "edges", b"\xaa" + b"0 nan inf 0x10 1e309 99999999999 -0 +-1 1e 2147483648\n")

# --scales FILE: the sizes line "nexaminee nrater", then the file, with
# gradex's names for them (theta[r], phi[k], psi[k], level).
def scales(nexaminee, nrater, values):
    names = (["theta[%d]" % r for r in range(nexaminee)] + ["phi[%d]" % k for k in range(nrater)]
             + ["psi[%d]" % k for k in range(nrater)] + ["level"])
    return "%d %d\n" % (nexaminee, nrater) + "".join("%s %s\n" % (n, v) for n, v in zip(names, values))


put("scales", "two_raters", scales(3, 2, ["1.5", "2.3456789012345678", "0.0125", "0.033333333333333333",
                                          "1e-300", "0.01", "0.04", "0.04"]))
put("scales", "crlf_short", scales(1, 1, ["1", "2\r", "3 "])[:-1])


# gradex-summary's readers. run.json: a record as the estimators write it
# (docs/run-options.md) and one of the fast-mixing mode.
record = """{
  "program": "gradex",
  "version": "1.0.0",
  "command_line": ["gradex", "--chain", "2", "--out", "chain2", "--scores", "5", "data.txt", "450", "4", "4", "5", "5", "3", "10", "2", "20"],
  "seed": 390843727882,
  "chain": 2,
  "start_state": 72958611161098,
  "start_time": "2026-12-22T07:23:58Z",
  "end_time": "2026-12-22T07:23:59Z",
  "sweeps_planned": 20,
  "sweeps_done": 20,
  "interrupted_by": null,
  "scores_burnin": 5,
  "adaptation_sweeps": %s,
  "acceptance": {
    "phi": [0.8, 0.8, 0.8],
    "mode shift": [0.5666666667, 0.6666666667]
  }
}
"""
put("run_json", "record", record % "null")
put("run_json", "adapted", record % "10")


# Draw files: three sweeps of a small gradex run (items of 2, 3 and 4
# categories, 8 raters, 2 modes) and of a gradex-mc run (2 rated items and
# 1 multiple-choice item, 3 raters, a design of 2 columns), in the
# estimators' line formats.
def sweeps(line, n=3):
    return "".join(line(i) for i in range(n))


theta = sweeps(lambda i: "0.5 -1.25 %g 2 0.125\n" % (0.1 * i))
gamma = sweeps(lambda i: "0\t\n-0.5\t0.5\t\n-1\t0.25\t%g\t\n" % (0.75 + i))
beta = sweeps(lambda i: "0.1\t-0.2\t%g\t\n" % (0.3 * i))
raters = sweeps(lambda i: "0.5 0.1 " + " ".join("%g %g" % (0.1 * k - 0.3, 1 + 0.01 * (i + k)) for k in range(8)) + " \n")
modes = sweeps(lambda i: "0.2 1.1 -0.1 %g \n" % (0.9 + 0.01 * i))
put("draw_files", "gradex", "0 -1 1 1\n" + "|".join([theta, gamma, beta, raters, modes]))
put("draw_files", "gradex_two_chains", "0 1 2 2\n" + "|".join([theta, gamma, beta, raters, modes]))
eta = sweeps(lambda i: "0.1 %g 1.5\n" % (0.2 * i))
mtheta = sweeps(lambda i: "0.5 -1 %g 2\n" % i)
mgamma = sweeps(lambda i: "-0.5\t%g\t\n0.25\t\n0\t\n" % (0.5 + i))
mbeta = sweeps(lambda i: "0.1\t-0.2\t%g\t\n" % i)
mu = sweeps(lambda i: "0.4 0 %g 1.01 5.2 0.99 10.1 1.02 \n" % (0.1 * i))
put("draw_files", "gradex_mc", "1 -1 1 1\n" + "|".join([eta, eta, mtheta, mgamma, mbeta, mu]))

# scores.out: two chains as --scores writes them, and a chain stopped before
# its burn-in.
put("scores", "two_chains", "2\nexaminee eap psd sweeps\n0 1.232879979 0.6348579621 10\n1 -0.2357529629 0.69 10\n"
    "|examinee eap psd sweeps\n0 1.1 0.6 10\n1 -0.3 0.7 10\n")
put("scores", "stopped_early", "1\nexaminee eap psd sweeps\n0 0 nan 0\n1 0 nan 0\n")


# Tables of ratings: "M I" (mode column read, item table after '|'), then
# the first rows of the example's table, a quoted and a TSV form.
table = lines("examples/ratermode-table/ratings.csv")
put("rating_table", "example_rows", "1 0\n" + "".join(table[:41]))
put("rating_table", "items", "1 1\n" + "".join(table[:21]) + "|item,categories,lowest\nq0,4,0\nq1,5,1\n")
put("rating_table", "quoted", '0 0\n"examinee","item","rater","score"\r\n"a ""b""",q,"r,1",NA\r\na,q,r2,3\r\n')
put("rating_table", "tsv", "0 0\nrater\titem\texaminee\tscore\nr1\tq\t\xc3\xa9\t2\nr2\tq\t\xc3\xa9\t\n")
put("rating_table", "answers", "0 0 1\nexaminee,item,response\na,m1,1\nb,m1,NA\nc,m2,0\n")
put("rating_table", "raters", "0 0 2\nrater,age,years\na,30,1.5\nb,4.1e1,-2\nc,1,1\n")


# labels.json as a run from a table writes it (docs/your-data.md): names of
# three examinees, two items, two raters and the modes, and gradex-mc's
# labels, which may have no modes, with a name of escapes.
put("labels_json", "table_run", """{
  "table": "wine.csv",
  "examinees": [
    "wine0",
    "wine1",
    "wine2"
  ],
  "items": [
    "taste",
    "colour"
  ],
  "raters": [
    "Ann",
    "Bob"
  ],
  "modes": [
    "none",
    "1"
  ],
  "categories": [
    {
      "lowest": 1,
      "count": 5
    },
    {
      "lowest": 0,
      "count": 3
    }
  ]
}
""")
put("labels_json", "mixed_no_modes", '{"table": "r.tsv", "examinees": ["a", "b \\"c\\"", "\\u00e9"], '
    '"items": ["q"], "raters": ["r1", "r2", "r3"]}\n')

# monitored.out as --monitor writes it: the indices on one line.
put("monitored", "chosen", "17 3 0 2147483647\n")
put("monitored", "all", " ".join(str(i) for i in range(40)) + "\n")

# nuts.out: the sizes line "burn count", then one line a sweep (step size,
# tree depth, leapfrog steps, divergent, energy, acceptance; 10 significant
# digits, docs/nuts.md), with a divergent sweep and one at the largest depth.
nuts = ["0.2503127795 3 7 0 1523.456789 0.8123456789\n",
        "0.2503127795 4 15 0 1519.004261 0.9012345678\n",
        "0.2503127795 2 3 1 1530.812345 0.1234567890\n",
        "0.2503127795 10 1023 0 1521.5 0.7\n",
        "0.2503127795 5 31 0 1518.25 0.95\n",
        "1.234567890e-05 1 1 0 -3.5e+10 1\n"]
put("nuts_out", "six_sweeps", "2 4\n" + "".join(nuts))
put("nuts_out", "short", "1 1\n" + nuts[0].replace(" ", "\t").rstrip("\n"))
