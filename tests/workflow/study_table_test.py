#!/usr/bin/env python3
"""Tests of the study table on small hand-made replications.

Usage: study_table_test.py PATH/TO/study_table.py
"""

import csv
import importlib.util
import io
import json
import math
import os
import random
import sys
import tempfile
import unittest
from contextlib import redirect_stderr

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "workflow", "scripts", "study_table.py")
spec = importlib.util.spec_from_file_location("study_table", SCRIPT)
st = importlib.util.module_from_spec(spec)
spec.loader.exec_module(st)

HEAD90 = "variable,mean,median,sd,mad,q5,q95,rhat,ess_bulk,ess_tail,mcse_mean"
HEAD50 = "variable,mean,median,sd,mad,q25,q75,rhat,ess_bulk,ess_tail,mcse_mean"

TRUTH = """# gradex-sim rater set, seed 1: true parameters
pop_mean 0.5
pop_var 1
theta 0 -1
theta 1 2
beta 0 0.25
beta 1 -0.25
phi 6 0.5
phi 7 0
"""

# Replication 0. beta[0] errs by +0.1 (inside both intervals), beta[1] by
# -0.3 (inside the 90% one only); pop_mean by +0.2, outside both; theta[0]
# is the one monitored examinee; phi[7] is fixed by the constraint (sd 0);
# phi_c[6] is derived and has no truth.
REP0 = {
    90: [("pop_mean", 0.7, 0.1, 1.002, 0.55, 0.65),
         ("pop_var", 1.0, 0.1, 1.001, 0.8, 1.2),
         ("theta[0]", -0.9, 0.3, 1.03, -1.4, -0.4),
         ("beta[0]", 0.35, 0.2, 1.004, 0.0, 0.7),
         ("beta[1]", -0.55, 0.2, 1.02, -0.9, -0.2),
         ("phi[6]", 0.5, 0.1, 1.0, 0.3, 0.7),
         ("phi[7]", 0.0, 0.0, "NA", 0.0, 0.0),
         ("phi_c[6]", 0.4, 0.1, 1.0, 0.2, 0.6)],
    50: [("pop_mean", 0.7, 0.1, 1.002, 0.65, 0.75),
         ("pop_var", 1.0, 0.1, 1.001, 0.95, 1.05),
         ("theta[0]", -0.9, 0.3, 1.03, -1.1, -0.7),
         ("beta[0]", 0.35, 0.2, 1.004, 0.2, 0.5),
         ("beta[1]", -0.55, 0.2, 1.02, -0.7, -0.4),
         ("phi[6]", 0.5, 0.1, 1.0, 0.45, 0.55),
         ("phi[7]", 0.0, 0.0, "NA", 0.0, 0.0),
         ("phi_c[6]", 0.4, 0.1, 1.0, 0.3, 0.5)],
}


def shifted(rep, family, by):
    """The same replication with every estimate and interval of a family moved."""
    out = {}
    for level, rows in rep.items():
        out[level] = [(n, m + by, sd, r, lo + by, hi + by) if st.family_of(n) == family
                      else (n, m, sd, r, lo, hi) for n, m, sd, r, lo, hi in rows]
    return out


# Replication 1: as replication 0 with beta moved by -0.2, so beta[0] errs by
# -0.1 and beta[1] by -0.5 (outside both).
REP1 = shifted(REP0, "beta", -0.2)


def write_rep(root, cell, rep, summaries, truth=TRUTH, scores=None):
    d = os.path.join(root, cell, f"rep{rep}")
    os.makedirs(os.path.join(d, "set"))
    with open(os.path.join(d, "set", "truth.txt"), "w") as f:
        f.write(truth)
    for level, head in ((90, HEAD90), (50, HEAD50)):
        with open(os.path.join(d, f"summary{level}.csv"), "w") as f:
            f.write(head + "\n")
            for n, m, sd, r, lo, hi in summaries[level]:
                f.write(f"{n},{m},{m},{sd},{sd},{lo},{hi},{r},400,380,0.01\n")
    for k, chain in enumerate(scores or []):
        os.makedirs(os.path.join(d, f"chain{k}"))
        with open(os.path.join(d, f"chain{k}", "scores.out"), "w") as f:
            f.write("examinee eap psd sweeps\n")
            for e, (eap, psd, n) in enumerate(chain):
                f.write(f"{e} {eap:.10g} {psd:.10g} {n}\n")
    return d


def run(root, repdirs, designs):
    with open(os.path.join(root, "designs.json"), "w") as f:
        json.dump(designs, f)
    out = os.path.join(root, "study.csv")
    err = io.StringIO()
    with redirect_stderr(err):
        status = st.main(["--designs", os.path.join(root, "designs.json"), "--csv", out,
                          "--svg", os.path.join(root, "study.svg"),
                          "--html", os.path.join(root, "study.html")] + repdirs)
    if status != 0:
        return status, err.getvalue(), None
    with open(out, newline="") as f:
        rows = list(csv.DictReader(f))
    return status, err.getvalue(), {(r["cell"], r["family"]): r for r in rows}


class StudyTable(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_bias_rmse_coverage_by_hand(self):
        reps = [write_rep(self.root, "small", 0, REP0), write_rep(self.root, "small", 1, REP1)]
        status, err, t = run(self.root, reps, {"small": {"examinees": 420, "raters_per_answer": 2}})
        self.assertEqual(status, 0, err)
        self.assertEqual(list(t), [("small", f) for f in ("pop_mean", "pop_var", "theta", "beta", "phi")])
        beta = t[("small", "beta")]
        # errors +0.1, -0.3, -0.1, -0.5
        self.assertAlmostEqual(float(beta["bias"]), -0.2, places=12)
        self.assertAlmostEqual(float(beta["rmse"]), math.sqrt((0.01 + 0.09 + 0.01 + 0.25) / 4), places=6)
        self.assertEqual((beta["cover50"], beta["cover90"]), ("0.5", "0.75"))
        self.assertEqual((beta["parameters"], beta["replications"], beta["estimates"]), ("2", "2", "4"))
        self.assertEqual(beta["rhat_max"], "1.02")
        self.assertEqual(beta["examinees"], "420")
        pm = t[("small", "pop_mean")]
        self.assertAlmostEqual(float(pm["bias"]), 0.2, places=12)
        self.assertEqual((pm["cover50"], pm["cover90"]), ("0", "0"))
        # phi[7] is held fixed and phi_c has no truth: phi is phi[6] alone
        phi = t[("small", "phi")]
        self.assertEqual((phi["parameters"], phi["estimates"], phi["bias"]), ("1", "2", "0"))
        self.assertEqual(t[("small", "theta")]["estimates"], "2")
        with open(os.path.join(self.root, "study.svg")) as f:
            svg = f.read()
        self.assertTrue(svg.startswith("<svg") and "coverage of the 90% interval" in svg)

    def test_shifted_truth_shows_as_bias(self):
        # The truth of the locations moved by +0.8: the same estimates now
        # err by 0.8 less and miss every interval, and the families left
        # alone keep their rows.
        moved = TRUTH.replace("beta 0 0.25", "beta 0 1.05").replace("beta 1 -0.25", "beta 1 0.55")
        cells = {"true": {"raters_per_answer": 2}, "moved": {"raters_per_answer": 2}}
        reps = [write_rep(self.root, "true", 0, REP0), write_rep(self.root, "moved", 0, REP0, truth=moved)]
        status, err, t = run(self.root, reps, cells)
        self.assertEqual(status, 0, err)
        self.assertAlmostEqual(float(t[("moved", "beta")]["bias"]),
                               float(t[("true", "beta")]["bias"]) - 0.8, places=12)
        self.assertEqual(t[("moved", "beta")]["cover90"], "0")
        for fam in ("pop_mean", "pop_var", "theta", "phi"):
            a, b = dict(t[("true", fam)]), dict(t[("moved", fam)])
            a.pop("cell"), b.pop("cell")
            self.assertEqual(a, b, fam)

    def test_scores_pool_the_chains(self):
        # Three chains of draws for two examinees: the pooled mean and sd
        # from the chains' running summaries equal those of all draws.
        rng = random.Random(5)
        draws = [[[rng.gauss(mu + 0.1 * k, 0.5) for _ in range(50)] for mu in (-1.2, 2.3)]
                 for k in range(3)]
        chains = []
        for chain in draws:
            rows = []
            for x in chain:
                m = sum(x) / len(x)
                rows.append((m, math.sqrt(sum((v - m) ** 2 for v in x) / (len(x) - 1)), len(x)))
            chains.append(rows)
        rep = write_rep(self.root, "small", 0, REP0, scores=chains)
        pooled = st.pooled_scores([os.path.join(rep, f"chain{k}", "scores.out") for k in range(3)])
        for e in range(2):
            allx = [v for chain in draws for v in chain[e]]
            m = sum(allx) / len(allx)
            sd = math.sqrt(sum((v - m) ** 2 for v in allx) / (len(allx) - 1))
            self.assertAlmostEqual(pooled[e][0], m, places=8)
            self.assertAlmostEqual(pooled[e][1], sd, places=8)
            self.assertGreater(pooled[e][2], 1.0)
        status, err, t = run(self.root, [rep], {"small": {}})
        self.assertEqual(status, 0, err)
        eap = t[("small", "theta_eap")]
        self.assertEqual(eap["estimates"], "2")
        bias = ((pooled[0][0] + 1) + (pooled[1][0] - 2)) / 2
        self.assertAlmostEqual(float(eap["bias"]), bias, places=5)

    def test_convergence_columns_and_marks(self):
        # Fit 0 converged (every R-hat <= 1.01, ESS 380 and more for one
        # chain); fit 1 has beta[1] at R-hat 2.2; fit 2 converged but has four
        # chains, so its tail ESS of 380 is below 100 a chain.
        calm = {level: [(n, m, sd, "NA" if r == "NA" else min(r, 1.005), lo, hi) for n, m, sd, r, lo, hi in rows]
                for level, rows in REP0.items()}
        stuck = {level: [(n, m, sd, 2.2 if n == "beta[1]" else r, lo, hi) for n, m, sd, r, lo, hi in rows]
                 for level, rows in calm.items()}
        reps = [write_rep(self.root, "a", 0, calm), write_rep(self.root, "a", 1, stuck),
                write_rep(self.root, "b", 0, calm)]
        for k in range(4):
            os.makedirs(os.path.join(reps[2], f"chain{k}"))
        status, err, t = run(self.root, reps, {"a": {}, "b": {}})
        self.assertEqual(status, 0, err)
        for fam in ("beta", "pop_mean"):  # the cell's columns, on every family's row
            self.assertEqual((t[("a", fam)]["fits_warned"], t[("a", fam)]["fit_rhat_max"]), ("0.5", "2.2"))
            self.assertEqual((t[("b", fam)]["fits_warned"], t[("b", fam)]["fit_rhat_max"]), ("1", "1.005"))
        self.assertEqual(t[("a", "beta")]["rhat_max"], "2.2")
        with open(os.path.join(self.root, "study.html")) as f:
            page = f.read()
        rows = {r.split("</td>")[0][4:] + "/" + r.split("</td>")[1][4:]: r
                for r in page.split("<tr>") if r.startswith("<td>")}
        self.assertEqual(rows["a/beta"].count('class="unconv"'), 2)  # both coverage cells
        for key in ("a/pop_mean", "b/beta"):
            self.assertNotIn("unconv", rows[key], key)

    def test_bad_input(self):
        cases = [
            ("cell not in designs", lambda r: None, {"other": {}}, "cell 'small' is not in the designs file"),
            ("malformed number", lambda r: replace(r, "summary90.csv", "0.35,0.35", "0.3x,0.35"),
             {"small": {}}, "summary90.csv:5: expected a number, found '0.3x'"),
            ("one quantile column", lambda r: replace(r, "summary50.csv", ",q75,", ",sd2,"),
             {"small": {}}, "summary50.csv:1: expected two quantile columns, found 1"),
            ("nothing matches", lambda r: replace(r, "set/truth.txt", TRUTH,
                                                  "pop_sd 1\n"), {"small": {}},
             "no summary variable matches a parameter of set/truth.txt"),
            ("missing summary", lambda r: os.remove(os.path.join(r, "summary50.csv")), {"small": {}},
             "summary50.csv: cannot read"),
        ]
        for what, damage, designs, message in cases:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as root:
                    rep = write_rep(root, "small", 0, REP0)
                    damage(rep)
                    with open(os.path.join(root, "study.csv"), "w") as f:
                        f.write("earlier table\n")
                    status, err, _ = run(root, [rep], designs)
                    self.assertEqual(status, 1)
                    self.assertIn(message, err)
                    self.assertTrue(err.startswith("study_table: ") and err.count("\n") == 1, err)
                    with open(os.path.join(root, "study.csv")) as f:
                        self.assertEqual(f.read(), "earlier table\n")


def replace(rep, name, old, new):
    path = os.path.join(rep, name)
    with open(path) as f:
        text = f.read()
    assert old in text, (name, old)
    with open(path, "w") as f:
        f.write(text.replace(old, new, 1))


if __name__ == "__main__":
    unittest.main()
