#!/usr/bin/env python3
"""Hostile study files against the workflow: names and grid values that
would run shell code or lead outside results/, grids too large to plan, and
paths with blanks and shell characters that must reach the programs as they
are.

Usage: study_file_test.py SNAKEMAKE SOURCE_DIR BUILD_DIR SCRATCH_DIR
"""

import glob
import os
import shutil
import subprocess
import sys
import unittest

SNAKEMAKE, SOURCE, BUILD, SCRATCH = sys.argv[1:5]
del sys.argv[1:5]
SNAKEFILE = os.path.join(SOURCE, "workflow", "Snakefile")

# A study of one cell, one replication and two short chains of a small set.
SMALL = """name: {name}
program: gradex
replications: {replications}
chains: 2
sweeps: 40
burn: 20
options: {options}
seed: 5
design:
  examinees: 60
  items: 2
  categories: 3
  raters: 8
  modes: 2
grid:
{grid}
"""


def study(name="small", replications=1, options='""', grid="  raters_per_answer: [2]"):
    return SMALL.format(name=name, replications=replications, options=options, grid=grid)


class StudyFile(unittest.TestCase):
    def setUp(self):
        self.work = os.path.join(SCRATCH, "study-file", self.id().rsplit(".", 1)[-1])
        shutil.rmtree(os.path.join(SCRATCH, "study-file"), ignore_errors=True)
        self.deep = os.path.join(self.work, "a", "b")  # the working folder, two levels down
        os.makedirs(self.deep)

    def snakemake(self, text, *extra, dry=True):
        path = os.path.join(self.work, "study.yaml")
        with open(path, "w") as f:
            f.write(text)
        return subprocess.run(
            [SNAKEMAKE, "-s", SNAKEFILE, "study", "--cores", "2", "--directory", self.deep,
             *(["-n"] if dry else []), "--config", f"build={BUILD}", f"study={path}", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)

    def assert_untouched(self):
        """Nothing ran and nothing was made outside the working folder's results/."""
        made = sorted(os.path.relpath(p, self.work) for p in glob.glob(os.path.join(self.work, "**"),
                                                                       recursive=True))
        made = [p for p in made if not p.startswith(os.path.join("a", "b", ".snakemake"))]
        self.assertEqual(made, [".", "a", os.path.join("a", "b"), "study.yaml"])

    def test_refused_study_files(self):
        cases = [
            ("shell code in the name", study(name='"x; touch PWNED #"'), "name 'x; touch PWNED #' must be"),
            ("a name leading out of results/", study(name='"../../escaped"'), "name '../../escaped' must be"),
            ("an absolute name", study(name="/tmp/escaped"), "name '/tmp/escaped' must be"),
            ("an empty name", study(name='""'), "name '' must be"),
            ("a name with a blank", study(name='"my study"'), "name 'my study' must be"),
            ("a dot for a name", study(name='"."'), "name '.' must be"),
            ("shell code in an option name", study(grid='  "x; touch PWNED #": [1]'),
             "grid: 'x; touch PWNED #' is not an option name"),
            ("shell code in a grid value", study(grid='  raters_per_answer: ["2; touch PWNED"]'),
             "grid: raters_per_answer: value '2; touch PWNED' must be"),
            ("a grid value that leads out", study(grid='  raters_per_answer: ["../x"]'),
             "grid: raters_per_answer: value '../x' must be"),
            ("two cells of one name", study(grid='  categories: ["3,4", "3_4"]'),
             "two design cells are both named 'cat3_4'"),
            ("80,000 cells", study(grid="".join(f"  {k}: [{', '.join(str(v) for v in range(2, 2 + n))}]\n"
                                               for k, n in (("examinees", 20), ("items", 20), ("raters", 20),
                                                            ("modes", 10)))),
             "grid: 80000 design cells (20 x 20 x 20 x 10) exceed the limit of 1000"),
            ("too many chains", study(replications=20000),
             "1 design cells x 20000 replications x 2 chains = 40000 chains exceed the limit of 10000"),
            ("not a study at all", "- just\n- a list\n", "expected a study"),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                run = self.snakemake(text)
                self.assertNotEqual(run.returncode, 0, run.stdout)
                self.assertIn(message, run.stdout)
                self.assert_untouched()

    def test_paths_and_options_reach_the_programs_as_they_are(self):
        # An output folder with blanks, quotes and shell characters, and
        # estimator options with a ';': every job runs, nothing else does.
        out = os.path.join(self.work, "out dir; touch PWNED; '$(touch PWNED2)`touch PWNED3`")
        run = self.snakemake(study(options='"--threads 1 --seed 9"'), f"study_out={out}", dry=False)
        self.assertEqual(run.returncode, 0, run.stdout)
        for name in ("study.csv", "study.svg", "study.html"):
            self.assertTrue(os.path.getsize(os.path.join(out, name)) > 0, name)
        with open(os.path.join(out, "rpa2", "rep0", "chain1", "run.json")) as f:
            self.assertIn('"--threads", "1", "--seed", "9"', f.read())
        self.assertEqual(glob.glob(os.path.join(self.work, "**", "PWNED*"), recursive=True), [])
        # The options are words to the estimator, never shell code.
        bad = self.snakemake(study(options='"--seed 9; touch PWNED"', name="second"), dry=False)
        self.assertNotEqual(bad.returncode, 0, bad.stdout)
        self.assertIn("9;", bad.stdout)
        self.assertEqual(glob.glob(os.path.join(self.work, "**", "PWNED*"), recursive=True), [])


if __name__ == "__main__":
    unittest.main()
