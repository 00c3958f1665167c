#!/usr/bin/env python3
"""The tiny study under snakemake --cores, from simulation to study.csv.

Usage: tiny_study_test.py SNAKEMAKE SOURCE_DIR BUILD_DIR SCRATCH_DIR
"""

import csv
import glob
import json
import math
import os
import shutil
import subprocess
import sys
import unittest

SNAKEMAKE, SOURCE, BUILD, SCRATCH = sys.argv[1:5]
del sys.argv[1:5]
SNAKEFILE = os.path.join(SOURCE, "workflow", "Snakefile")
TINY = os.path.join(SOURCE, "tests", "workflow", "tiny-study.yaml")
FAMILIES = ["pop_mean", "pop_var", "theta", "beta", "gamma", "phi", "psi",
            "mode_shift", "mode_spread", "theta_eap"]
# tiny-study.yaml: 3 items of 4 categories, 8 raters (rater 7, alone in the
# second group, is fixed), 2 modes, 5 monitored examinees of 420.
PARAMETERS = {"pop_mean": 1, "pop_var": 1, "theta": 5, "beta": 3, "gamma": 9, "phi": 7,
              "psi": 7, "mode_shift": 2, "mode_spread": 2, "theta_eap": 420}


def snakemake(workdir, study, *extra):
    return subprocess.run(
        [SNAKEMAKE, "-s", SNAKEFILE, "study", "--cores", "4", "--directory", workdir,
         *extra, "--config", f"build={BUILD}", f"study={study}"],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def outputs(root):
    """Every chain's and summary's file with its modification time."""
    out = {}
    for d, _, files in os.walk(root):
        for f in files:
            if f in ("run.json", "scores.out", "summary90.csv", "summary50.csv"):
                p = os.path.join(d, f)
                out[os.path.relpath(p, root)] = os.stat(p).st_mtime_ns
    return out


class TinyStudy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = os.path.join(SCRATCH, "tiny-study")
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.first = snakemake(cls.work, TINY)
        cls.results = os.path.join(cls.work, "results", "tiny")

    def rows(self):
        with open(os.path.join(self.results, "study.csv"), newline="") as f:
            return list(csv.DictReader(f))

    def test_1_table(self):
        self.assertEqual(self.first.returncode, 0, self.first.stdout)
        rows = self.rows()
        self.assertEqual([(r["cell"], r["family"]) for r in rows],
                         [(c, f) for c in ("rpa2", "rpa3") for f in FAMILIES])
        for r in rows:
            with self.subTest(cell=r["cell"], family=r["family"]):
                self.assertEqual(r["raters_per_answer"], r["cell"][3:])
                self.assertEqual(r["replications"], "2")
                self.assertEqual(int(r["parameters"]), PARAMETERS[r["family"]])
                self.assertEqual(int(r["estimates"]), 2 * PARAMETERS[r["family"]])
                c50, c90 = float(r["cover50"]), float(r["cover90"])
                self.assertTrue(0 <= c50 <= c90 <= 1, (c50, c90))
                self.assertTrue(math.isfinite(float(r["bias"])))
                self.assertGreaterEqual(float(r["rhat_max"]), 0.9)
        for name in ("study.svg", "study.html"):
            self.assertGreater(os.path.getsize(os.path.join(self.results, name)), 1000)

    def test_1_truth_matched(self):
        # The study's own replications of rpa2 against copies whose truth is
        # moved (every proficiency +1) or whose proficiencies are handed to
        # the next examinee: the move shows as a bias of exactly -1, and
        # the wrong examinees as a larger RMSE, while the locations, whose
        # truth is left alone, keep their row.
        self.assertEqual(self.first.returncode, 0, self.first.stdout)
        rows = {(r["cell"], r["family"]): r for r in self.rows()}
        for cell in ("rpa2", "rpa3"):
            self.assertLess(float(rows[(cell, "beta")]["rmse"]), 0.5)
        work = os.path.join(self.work, "truth-check")
        shutil.rmtree(work, ignore_errors=True)
        reps = []
        for name, change in (("moved", lambda e, v: v + 1), ("rotated", None)):
            for rep in ("rep0", "rep1"):
                src = os.path.join(self.results, "rpa2", rep)
                dst = os.path.join(work, name, rep)
                shutil.copytree(src, dst)
                path = os.path.join(dst, "set", "truth.txt")
                with open(path) as f:
                    lines = f.read().splitlines()
                thetas = [i for i, line in enumerate(lines) if line.startswith("theta ")]
                values = [lines[i].split()[2] for i in thetas]
                if change is None:
                    values = values[1:] + values[:1]
                else:
                    values = [repr(change(e, float(v))) for e, v in enumerate(values)]
                for i, v in zip(thetas, values):
                    w = lines[i].split()
                    lines[i] = f"{w[0]} {w[1]} {v}"
                with open(path, "w") as f:
                    f.write("\n".join(lines) + "\n")
                reps.append(dst)
        designs = os.path.join(work, "designs.json")
        with open(designs, "w") as f:
            json.dump({"moved": {}, "rotated": {}}, f)
        out = os.path.join(work, "study.csv")
        run = subprocess.run([sys.executable, os.path.join(SOURCE, "workflow", "scripts", "study_table.py"),
                              "--designs", designs, "--csv", out, *reps],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        with open(out, newline="") as f:
            checked = {(r["cell"], r["family"]): r for r in csv.DictReader(f)}
        for fam in ("theta", "theta_eap"):
            self.assertAlmostEqual(float(checked[("moved", fam)]["bias"]),
                                   float(rows[("rpa2", fam)]["bias"]) - 1, places=4)
        self.assertGreater(float(checked[("rotated", "theta_eap")]["rmse"]),
                           float(rows[("rpa2", "theta_eap")]["rmse"]) + 0.2)
        for fam in ("beta", "gamma", "phi", "psi", "mode_shift"):
            for col in ("bias", "rmse", "cover50", "cover90", "rhat_max"):
                self.assertEqual(checked[("moved", fam)][col], rows[("rpa2", fam)][col], (fam, col))

    def test_2_rerun_redoes_only_what_is_missing(self):
        self.assertEqual(self.first.returncode, 0, self.first.stdout)
        before = outputs(self.results)
        again = snakemake(self.work, TINY)
        self.assertEqual(again.returncode, 0, again.stdout)
        self.assertIn("Nothing to be done", again.stdout)
        # As a run interrupted during that chain leaves the results: the
        # chain's folder incomplete and nothing downstream of it.
        lost = os.path.join("rpa3", "rep1", "chain1")
        os.remove(os.path.join(self.results, lost, "run.json"))
        for name in ("study.csv", "study.svg", "study.html"):
            os.remove(os.path.join(self.results, name))
        for name in ("summary50.csv", "summary90.csv"):
            os.remove(os.path.join(self.results, "rpa3", "rep1", name))
        redo = snakemake(self.work, TINY)
        self.assertEqual(redo.returncode, 0, redo.stdout)
        after = outputs(self.results)
        self.assertEqual(sorted(after), sorted(before))
        self.assertTrue(os.path.exists(os.path.join(self.results, "study.csv")))
        changed = sorted(p for p in after if after[p] != before[p])
        self.assertEqual(changed, sorted(os.path.join(*p) for p in (
            (lost, "run.json"), (lost, "scores.out"),
            ("rpa3", "rep1", "summary50.csv"), ("rpa3", "rep1", "summary90.csv"))))

    def test_3_failed_rule_shows_the_program_message(self):
        bad = os.path.join(self.work, "bad-study.yaml")
        with open(TINY) as f:
            text = f.read()
        with open(bad, "w") as f:
            f.write(text.replace("name: tiny", "name: bad").replace("raters: 8", "raters: 7"))
        run = snakemake(self.work, bad)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("gradex-sim: --raters: 7 is below 8", run.stdout)
        self.assertIn("Error in rule simulate", run.stdout)


class Fit(unittest.TestCase):
    def test_chains_of_the_example_then_the_summary(self):
        work = os.path.join(SCRATCH, "fit")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        data = os.path.join(SOURCE, "examples", "ratermode")
        out = os.path.join(work, "results")
        run = subprocess.run(
            [SNAKEMAKE, "-s", SNAKEFILE, "fit", "--cores", "2", "--directory", work, "--config",
             f"build={BUILD}", f"fit={{data: {data}, chains: 2, sweeps: 200, burn: 100, out: {out}}}"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        with open(os.path.join(out, "run.json")) as f:  # one process ran both chains
            self.assertEqual(json.load(f)["chain_folders"], ["chain0", "chain1"])
        for k in (0, 1):
            with open(os.path.join(out, f"chain{k}", "run.json")) as f:
                self.assertEqual(json.load(f)["chain"], k)
            with open(os.path.join(out, f"chain{k}", "theta.out")) as f:
                self.assertEqual(len(f.readlines()), 200)
        with open(os.path.join(out, "summary.csv"), newline="") as f:
            names = [r["variable"] for r in csv.DictReader(f)]
        self.assertIn("beta[3]", names)
        self.assertIn("mode_spread[2]", names)
        self.assertGreater(os.path.getsize(os.path.join(out, "summary.txt")), 0)
        self.assertGreater(os.path.getsize(os.path.join(out, "scores.txt")), 0)
        with open(os.path.join(out, "report.html")) as f:
            self.assertIn("beta[3]", f.read())
        # the data folder is only read
        self.assertEqual(sorted(os.listdir(data)), ["command.txt", "data.txt", "truth.txt"])

    def test_a_table_with_names_in_a_folder_with_shell_characters(self):
        # The example's table, its item table in a folder whose name holds
        # blanks, quotes and shell code; three examinees monitored by name
        # and index: the paths reach gradex as they are, and the summary,
        # the scores and the report speak the table's names.
        work = os.path.join(SCRATCH, "fit-table")
        shutil.rmtree(work, ignore_errors=True)
        folder = os.path.join(work, "tab dir; touch PWNED; '$(touch PWNED2)`touch PWNED3`")
        os.makedirs(folder)
        for f in ("ratings.csv", "items.csv"):
            shutil.copy(os.path.join(SOURCE, "examples", "ratermode-table", f), folder)
        out = os.path.join(work, "out dir $(touch PWNED4)")
        config = os.path.join(work, "fit.yaml")
        with open(config, "w") as f:
            json.dump({"fit": {"table": os.path.join(folder, "ratings.csv"),
                               "items": os.path.join(folder, "items.csv"), "monitor": "e419, 3,e7",
                               "command": "gradex --groups one 300", "chains": 2, "burn": 100, "out": out,
                               "html": True}}, f)  # JSON is YAML
        run = subprocess.run(
            [SNAKEMAKE, "-s", SNAKEFILE, "fit", "--cores", "2", "--directory", work, "--configfile", config,
             "--config", f"build={BUILD}"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(glob.glob(os.path.join(work, "**", "PWNED*"), recursive=True), [])
        self.assertFalse(any(n.startswith("PWNED") for n in os.listdir(os.getcwd())))
        with open(os.path.join(out, "chain1", "monitored.out")) as f:
            self.assertEqual(f.read(), "419 3 7\n")
        with open(os.path.join(out, "chain0", "labels.json")) as f:
            self.assertEqual(json.load(f)["table"], os.path.join(folder, "ratings.csv"))
        with open(os.path.join(out, "chain0", "theta.out")) as f:
            self.assertEqual(len(f.readlines()), 300)
        with open(os.path.join(out, "stdout.txt")) as f:
            self.assertIn("rater groups: 1 of all 10 raters", f.read())
        with open(os.path.join(out, "summary.csv"), newline="") as f:
            labels = {r["variable"]: r["label"] for r in csv.DictReader(f)}
        self.assertEqual([labels[v] for v in ("theta[419]", "theta[3]", "theta[7]", "phi[9]")],
                         ["e419", "e3", "e7", "r9"])
        with open(os.path.join(out, "scores.txt"), newline="") as f:
            scores = list(csv.reader(f, delimiter=" "))
        self.assertEqual(scores[0][-1], "name")
        self.assertEqual((scores[420][0], scores[420][-1]), ("419", "e419"))
        with open(os.path.join(out, "report.html")) as f:
            self.assertIn('y="31">e419</text>', f.read())
        # The table's folder is only read.
        self.assertEqual(sorted(os.listdir(folder)), ["items.csv", "ratings.csv"])

    def test_a_monitor_list_outside_the_safe_alphabet_is_refused(self):
        work = os.path.join(SCRATCH, "fit-refused")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        table = os.path.join(SOURCE, "examples", "ratermode-table", "ratings.csv")
        for monitor, message in (("e1;touch PWNED", "fit: monitor 'e1;touch PWNED' must be all or examinees"),
                                 ("e1,", "fit: monitor 'e1,' must be all")):
            with self.subTest(monitor=monitor):
                config = os.path.join(work, "fit.yaml")
                with open(config, "w") as f:
                    json.dump({"fit": {"table": table, "monitor": monitor, "out": os.path.join(work, "o")}}, f)
                run = subprocess.run(
                    [SNAKEMAKE, "-s", SNAKEFILE, "fit", "-n", "--cores", "1", "--directory", work,
                     "--configfile", config, "--config", f"build={BUILD}"],
                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stdout)
                self.assertFalse(os.path.exists(os.path.join(work, "PWNED")))


if __name__ == "__main__":
    unittest.main()
