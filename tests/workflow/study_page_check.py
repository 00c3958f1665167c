#!/usr/bin/env python3
"""study.html of a study with every design key and long cell names, opened in
headless Chromium at 1400 pixels: the table and the plot fit the window and
no text of the plot is cut (tests/report/browser_check.py).

Usage: study_page_check.py STUDY_TABLE_TEST BROWSER_CHECK
"""

import importlib.util
import os
import subprocess
import sys
import tempfile

test_path, check = sys.argv[1], sys.argv[2]
spec = importlib.util.spec_from_file_location("study_table_test", test_path)
t = importlib.util.module_from_spec(spec)
sys.argv = sys.argv[:1]
spec.loader.exec_module(t)

design = {"examinees": 2000, "items": 12, "categories": "4,5,6,4,5,6", "raters": 24, "raters_per_answer": 2,
          "modes": 2, "mc_items": 20, "covariates": 3}
with tempfile.TemporaryDirectory() as root:
    cells = {"raters_per_answer_%d" % k: design for k in range(4)}
    reps = [t.write_rep(root, cell, 0, t.REP0) for cell in cells]
    status, err, _ = t.run(root, reps, cells)
    if status != 0:
        sys.exit("study_page_check: study_table failed: " + err)
    sys.exit(subprocess.call([sys.executable, check, "--width", "1400", os.path.join(root, "study.html")]))
