#!/usr/bin/env python3
"""Study table: how well the estimator recovers the truth of simulated sets.

Usage:
  study_table.py --designs FILE --csv FILE [--svg FILE] [--html FILE] REPDIR...

Each REPDIR is one replication of one design cell; the name of the folder
above it is the cell's name, a key of the --designs JSON object (cell name to
its gradex-sim options, in the order the table shows them). A REPDIR holds

  set/truth.txt      the true parameters, as gradex-sim writes them
  summary90.csv      gradex-summary --csv over the chains, quantiles 0.05, 0.95
  summary50.csv      the same with quantiles 0.25, 0.75
  chain*/scores.out  (optional) every examinee's posterior mean and sd

For every cell and parameter family the table gives the bias and RMSE of the
posterior mean, the share of true values inside the 50% and 90% central
intervals, and the largest R-hat; and for the cell's fits as a whole, the
share whose summary warned (a parameter with R-hat above 1.01 or ess_bulk or
ess_tail below 100 a chain, as gradex-summary warns) and the largest R-hat of
any parameter. The page marks the coverage of a family whose R-hat exceeds
1.01 in some fit: it rests on chains that had not converged. Parameters the model holds fixed (a
posterior sd of 0, such as the last rater of a one-rater group) are left out.
From scores.out the family theta_eap covers every examinee; its intervals
are the normal ones, eap +- z psd, and its R-hat the classic one from the
chain means and variances.

Only the Python standard library is used.
"""

import argparse
import csv
import glob
import html
import io
import json
import math
import os
import sys

PROG = "study_table"
Z50 = 0.6744897501960817  # standard normal 75% quantile
Z90 = 1.6448536269514722  # standard normal 95% quantile
RHAT_TARGET = 1.01  # gradex-summary's warning thresholds
ESS_PER_CHAIN = 100
DESIGN_ORDER = ["examinees", "items", "categories", "raters", "raters_per_answer",
                "modes", "mc_items", "covariates"]


class StudyError(Exception):
    pass


def parse_number(text, where):
    t = text.strip()
    if t in ("NA", "nan", "NaN", "-nan", ""):
        return math.nan
    try:
        return float(t)
    except ValueError:
        raise StudyError(f"{where}: expected a number, found '{text}'")


def read_truth(path):
    """truth.txt: name, indices, value per line -> {'gamma[1,2]': value}, families in order."""
    truth = {}
    families = []
    try:
        with open(path, encoding="utf-8") as f:
            for lineno, line in enumerate(f, 1):
                if line.startswith("#") or not line.strip():
                    continue
                words = line.split()
                if len(words) < 2:
                    raise StudyError(f"{path}:{lineno}: expected a name and a value")
                name, indices = words[0], words[1:-1]
                for i in indices:
                    if not i.isdigit():
                        raise StudyError(f"{path}:{lineno}: expected an index, found '{i}'")
                value = parse_number(words[-1], f"{path}:{lineno}")
                key = f"{name}[{','.join(indices)}]" if indices else name
                truth[key] = value
                if name not in families:
                    families.append(name)
    except OSError as e:
        raise StudyError(f"{path}: cannot read ({e.strerror})")
    if not truth:
        raise StudyError(f"{path}: holds no parameter")
    return truth, families


def read_summary(path):
    """gradex-summary --csv -> {variable: (mean, sd, rhat, q_low, q_high)}."""
    try:
        with open(path, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
    except OSError as e:
        raise StudyError(f"{path}: cannot read ({e.strerror})")
    if not rows:
        raise StudyError(f"{path}: empty")
    head = rows[0]
    need = ["variable", "mean", "sd", "rhat"]
    for n in need:
        if n not in head:
            raise StudyError(f"{path}:1: expected a column '{n}'")
    quantiles = [i for i, h in enumerate(head) if h.startswith("q") and h[1:].replace(".", "").isdigit()]
    if len(quantiles) != 2:
        raise StudyError(f"{path}:1: expected two quantile columns, found {len(quantiles)}")
    col = {n: head.index(n) for n in need}
    out = {}
    for lineno, row in enumerate(rows[1:], 2):
        if len(row) != len(head):
            raise StudyError(f"{path}:{lineno}: expected {len(head)} columns, found {len(row)}")
        where = f"{path}:{lineno}"
        out[row[col["variable"]]] = tuple(parse_number(row[i], where) for i in
                                          (col["mean"], col["sd"], col["rhat"], *quantiles))
    return out


def fit_convergence(path, chains):
    """gradex-summary --csv of one fit -> (whether its summary warned, its largest R-hat)."""
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    head = rows[0]
    for n in ("rhat", "ess_bulk", "ess_tail"):
        if n not in head:
            raise StudyError(f"{path}:1: expected a column '{n}'")
    r, b, t = head.index("rhat"), head.index("ess_bulk"), head.index("ess_tail")
    warned, rhat_max = False, math.nan
    for lineno, row in enumerate(rows[1:], 2):
        where = f"{path}:{lineno}"
        rhat, bulk, tail = (parse_number(row[i], where) for i in (r, b, t))
        ess = min((e for e in (bulk, tail) if not math.isnan(e)), default=math.nan)
        warned = warned or rhat > RHAT_TARGET or ess < ESS_PER_CHAIN * chains
        if not math.isnan(rhat) and not (rhat <= rhat_max):
            rhat_max = rhat
    return warned, rhat_max


def read_scores(path):
    """scores.out: examinee eap psd sweeps -> list of (eap, psd, sweeps) by examinee."""
    out = []
    try:
        with open(path, encoding="utf-8") as f:
            head = f.readline().split()
            if head != ["examinee", "eap", "psd", "sweeps"]:
                raise StudyError(f"{path}:1: expected the header 'examinee eap psd sweeps'")
            for lineno, line in enumerate(f, 2):
                w = line.split()
                if len(w) != 4 or w[0] != str(len(out)):
                    raise StudyError(f"{path}:{lineno}: expected examinee {len(out)} and three numbers")
                where = f"{path}:{lineno}"
                out.append((parse_number(w[1], where), parse_number(w[2], where),
                            parse_number(w[3], where)))
    except OSError as e:
        raise StudyError(f"{path}: cannot read ({e.strerror})")
    return out


def pooled_scores(paths):
    """Pools the chains' running means and variances: mean, sd and classic R-hat per examinee."""
    chains = [read_scores(p) for p in paths]
    n_exam = len(chains[0])
    for p, c in zip(paths, chains):
        if len(c) != n_exam:
            raise StudyError(f"{p}: {len(c)} examinees, {paths[0]} has {n_exam}")
    pooled = []
    for e in range(n_exam):
        rows = [c[e] for c in chains]
        total = sum(r[2] for r in rows)
        mean = sum(r[0] * r[2] for r in rows) / total
        ss = sum((r[2] - 1) * r[1] ** 2 + r[2] * (r[0] - mean) ** 2 for r in rows)
        sd = math.sqrt(ss / (total - 1))
        rhat = math.nan
        k = len(rows)
        n = rows[0][2]
        if k >= 2 and all(r[2] == n for r in rows):
            w = sum(r[1] ** 2 for r in rows) / k
            cm = sum(r[0] for r in rows) / k
            b = n * sum((r[0] - cm) ** 2 for r in rows) / (k - 1)
            if w > 0:
                rhat = math.sqrt(((n - 1) / n * w + b / n) / w)
        pooled.append((mean, sd, rhat))
    return pooled


class Cell:
    """Running sums of one (cell, family)."""

    def __init__(self):
        self.n = 0
        self.err = 0.0
        self.err2 = 0.0
        self.in50 = 0
        self.in90 = 0
        self.rhat = math.nan
        self.params = set()

    def add(self, name, est, truth, lo50, hi50, lo90, hi90, rhat):
        d = est - truth
        self.n += 1
        self.err += d
        self.err2 += d * d
        self.in50 += lo50 <= truth <= hi50
        self.in90 += lo90 <= truth <= hi90
        if not math.isnan(rhat) and not (rhat <= self.rhat):
            self.rhat = rhat
        self.params.add(name)


def family_of(name):
    return name.split("[", 1)[0]


def collect(repdirs, designs):
    """Accumulates every replication into {(cell, family): Cell}; returns it and the family order."""
    acc = {}
    order = []
    reps = {}
    fits = {}  # cell: [fits that warned, largest R-hat]
    for rep in repdirs:
        cell = os.path.basename(os.path.dirname(os.path.normpath(rep)))
        if cell not in designs:
            raise StudyError(f"{rep}: cell '{cell}' is not in the designs file")
        reps[cell] = reps.get(cell, 0) + 1
        truth, families = read_truth(os.path.join(rep, "set", "truth.txt"))
        for fam in families:
            if fam not in order:
                order.append(fam)
        s90 = read_summary(os.path.join(rep, "summary90.csv"))
        s50 = read_summary(os.path.join(rep, "summary50.csv"))
        chains = max(1, len(glob.glob(os.path.join(rep, "chain*", ""))))
        warned, rhat_max = fit_convergence(os.path.join(rep, "summary90.csv"), chains)
        fit = fits.setdefault(cell, [0, math.nan])
        fit[0] += warned
        if not math.isnan(rhat_max) and not (rhat_max <= fit[1]):
            fit[1] = rhat_max
        matched = 0
        for name, (mean, sd, rhat, lo90, hi90) in s90.items():
            if name not in truth or sd == 0:
                continue  # a derived quantity, or one the model fixes
            if name not in s50:
                raise StudyError(f"{rep}: {name} is in summary90.csv but not in summary50.csv")
            _, _, _, lo50, hi50 = s50[name]
            acc.setdefault((cell, family_of(name)), Cell()).add(
                name, mean, truth[name], lo50, hi50, lo90, hi90, rhat)
            matched += 1
        if matched == 0:
            raise StudyError(f"{rep}: no summary variable matches a parameter of set/truth.txt")
        scores = sorted(glob.glob(os.path.join(rep, "chain*", "scores.out")))
        if scores:
            for e, (mean, sd, rhat) in enumerate(pooled_scores(scores)):
                key = f"theta[{e}]"
                if key not in truth:
                    raise StudyError(f"{scores[0]}: examinee {e} has no theta in set/truth.txt")
                acc.setdefault((cell, "theta_eap"), Cell()).add(
                    key, mean, truth[key], mean - Z50 * sd, mean + Z50 * sd,
                    mean - Z90 * sd, mean + Z90 * sd, rhat)
            if "theta_eap" not in order:
                order.append("theta_eap")
    return acc, order, reps, fits


def fmt(x):
    return "NA" if isinstance(x, float) and math.isnan(x) else f"{x:.6g}"


def table_rows(acc, order, reps, fits, designs):
    keys = [k for k in DESIGN_ORDER if any(k in d for d in designs.values())]
    keys += sorted({k for d in designs.values() for k in d} - set(keys))
    head = ["cell"] + keys + ["family", "parameters", "replications", "estimates",
                              "bias", "rmse", "cover50", "cover90", "rhat_max", "fits_warned", "fit_rhat_max"]
    rows = []
    for cell, design in designs.items():
        for fam in order:
            c = acc.get((cell, fam))
            if c is None:
                continue
            rows.append([cell] + [str(design.get(k, "")) for k in keys] +
                        [fam, str(len(c.params)), str(reps[cell]), str(c.n),
                         fmt(c.err / c.n), fmt(math.sqrt(c.err2 / c.n)),
                         fmt(c.in50 / c.n), fmt(c.in90 / c.n), fmt(c.rhat),
                         fmt(fits[cell][0] / reps[cell]), fmt(fits[cell][1])])
    return head, rows


PALETTE = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b",
           "#e377c2", "#7f7f7f", "#17becf", "#bcbd22"]


def nice_ticks(lo, hi, n=5):
    span = hi - lo
    raw = span / n
    mag = 10 ** math.floor(math.log10(raw))
    step = next(m * mag for m in (1, 2, 2.5, 5, 10) if m * mag >= raw)
    t = math.floor(lo / step) * step
    ticks = []
    while t <= hi + step * 1e-9:
        ticks.append(round(t, 10))
        t += step
    return ticks


def svg_plot(head, rows):
    """Three panels side by side: RMSE (log scale), 50% and 90% coverage, one line per family."""
    cells = []
    for r in rows:
        if r[0] not in cells:
            cells.append(r[0])
    fams = []
    for r in rows:
        if r[head.index("family")] not in fams:
            fams.append(r[head.index("family")])
    val = {}
    for r in rows:
        for col in ("rmse", "cover50", "cover90"):
            x = r[head.index(col)]
            val[(r[0], r[head.index("family")], col)] = math.nan if x == "NA" else float(x)

    pw, ph, ml, mt, gap = 300, 240, 60, 40, 40
    slanted = max(len(c) for c in cells) * 6.5 > pw / len(cells)  # long names would collide
    mb = 90 if slanted else 40
    legend_w = 130
    width = ml + 3 * pw + 2 * gap + legend_w + 20
    height = mt + ph + mb
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" class="plot" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}" font-family="sans-serif" font-size="11">',
           f'<rect width="{width}" height="{height}" fill="white"/>']

    def xpos(i, x0):
        return x0 + (i + 0.5) * pw / len(cells)

    rm = [v for (c, f, col), v in val.items() if col == "rmse" and v > 0]
    lo, hi = (min(rm), max(rm)) if rm else (0.01, 1)
    llo, lhi = math.floor(math.log10(lo)), math.ceil(math.log10(hi))
    if llo == lhi:
        lhi += 1
    panels = [("rmse", "RMSE of the posterior mean (log scale)", None),
              ("cover50", "coverage of the 50% interval", 0.5),
              ("cover90", "coverage of the 90% interval", 0.9)]
    for p, (col, title, target) in enumerate(panels):
        x0 = ml + p * (pw + gap)
        out.append(f'<text x="{x0 + pw / 2}" y="{mt - 14}" text-anchor="middle" '
                   f'font-size="12">{html.escape(title)}</text>')
        # The first panel's frame is the area a page check looks for ink in.
        area = ' class="area"' if p == 0 else ""
        out.append(f'<rect{area} x="{x0}" y="{mt}" width="{pw}" height="{ph}" fill="none" stroke="#444"/>')
        if col == "rmse":
            def ypos(v):
                return mt + ph - (math.log10(v) - llo) / (lhi - llo) * ph
            ticks = [m * 10 ** e for e in range(llo, lhi + 1) for m in (1, 2, 5)
                     if llo <= math.log10(m * 10 ** e) <= lhi]
        else:
            def ypos(v):
                return mt + ph - v * ph
            ticks = nice_ticks(0, 1)
        for t in ticks:
            y = ypos(t)
            out.append(f'<line x1="{x0}" y1="{y:.1f}" x2="{x0 + pw}" y2="{y:.1f}" stroke="#ddd"/>')
            out.append(f'<text x="{x0 - 4}" y="{y + 4:.1f}" text-anchor="end">{t:g}</text>')
        if target is not None:
            y = ypos(target)
            out.append(f'<line x1="{x0}" y1="{y:.1f}" x2="{x0 + pw}" y2="{y:.1f}" '
                       f'stroke="#000" stroke-dasharray="4 3"/>')
        for i, c in enumerate(cells):
            x = xpos(i, x0)
            if slanted:
                out.append(f'<text x="{x:.1f}" y="{mt + ph + 14}" text-anchor="end" '
                           f'transform="rotate(-30 {x:.1f} {mt + ph + 14})">{html.escape(c)}</text>')
            else:
                out.append(f'<text x="{x:.1f}" y="{mt + ph + 16}" text-anchor="middle">{html.escape(c)}</text>')
        for k, fam in enumerate(fams):
            colour = PALETTE[k % len(PALETTE)]
            pts = []
            for i, c in enumerate(cells):
                v = val.get((c, fam, col), math.nan)
                if math.isnan(v) or (col == "rmse" and v <= 0):
                    continue
                pts.append((xpos(i, x0), ypos(v)))
            if len(pts) > 1:
                path = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
                out.append(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="1.5"/>')
            for x, y in pts:
                out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="3" fill="{colour}"/>')
    lx = ml + 3 * pw + 2 * gap + 15
    for k, fam in enumerate(fams):
        y = mt + 10 + 16 * k
        colour = PALETTE[k % len(PALETTE)]
        out.append(f'<circle cx="{lx}" cy="{y}" r="4" fill="{colour}"/>')
        out.append(f'<text x="{lx + 10}" y="{y + 4}">{html.escape(fam)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def unconverged(head, row):
    """True when the row's coverage rests on a fit whose R-hat of the family exceeds the target."""
    rhat = row[head.index("rhat_max")]
    return rhat != "NA" and float(rhat) > RHAT_TARGET


def html_page(head, rows, svg):
    cells = "".join(f"<th>{html.escape(h)}</th>" for h in head)
    marked = {head.index("cover50"), head.index("cover90")}
    lines = []
    for r in rows:
        bad = unconverged(head, r)
        lines.append("<tr>" + "".join(
            f'<td class="unconv" title="R-hat above {RHAT_TARGET} in a fit">{html.escape(v)}&#8224;</td>'
            if bad and i in marked else f"<td>{html.escape(v)}</td>" for i, v in enumerate(r)) + "</tr>")
    body = "\n".join(lines)
    note = (f"<p>&#8224; coverage of a family whose R-hat exceeds {RHAT_TARGET} in at least one fit: it rests on "
            "chains that had not converged. fits_warned is the share of the cell's fits whose summary warned "
            f"(R-hat above {RHAT_TARGET}, or ess_bulk or ess_tail below {ESS_PER_CHAIN} a chain); fit_rhat_max is "
            "the largest R-hat of any parameter in them.</p>\n")
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>gradex study</title>\n"
            "<style>body{font-family:sans-serif;max-width:1360px} svg{max-width:100%;height:auto}"
            " table{border-collapse:collapse;font-size:12px;font-variant-numeric:tabular-nums}"
            " td,th{border:1px solid #ccc;padding:1px 4px;text-align:right}"
            " th{font-weight:600;font-size:11px;word-break:break-word;max-width:7em}"
            " td.unconv{background:#fde4e4;color:#900}</style></head><body>\n"
            "<h1>gradex study</h1>\n" + svg +
            f"<table>\n<tr>{cells}</tr>\n{body}\n</table>\n" + note + "</body></html>\n")


def write_atomic(path, text):
    """Writes next to the target and renames, so a failed run leaves an earlier table whole."""
    tmp = path + ".tmp"
    try:
        with open(tmp, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.replace(tmp, path)
    except OSError as e:
        raise StudyError(f"{path}: cannot write ({e.strerror})")


def main(argv):
    ap = argparse.ArgumentParser(prog=PROG, description=__doc__.split("\n")[0])
    ap.add_argument("--designs", required=True, help="JSON object: cell name -> design options")
    ap.add_argument("--csv", required=True, help="the study table")
    ap.add_argument("--svg", help="plot of RMSE and coverage by design")
    ap.add_argument("--html", help="the plot and the table on one page")
    ap.add_argument("repdirs", nargs="+", metavar="REPDIR")
    a = ap.parse_args(argv)
    try:
        try:
            with open(a.designs, encoding="utf-8") as f:
                designs = json.load(f)
        except OSError as e:
            raise StudyError(f"{a.designs}: cannot read ({e.strerror})")
        except json.JSONDecodeError as e:
            raise StudyError(f"{a.designs}:{e.lineno}: {e.msg}")
        if not isinstance(designs, dict) or not all(isinstance(d, dict) for d in designs.values()):
            raise StudyError(f"{a.designs}: expected an object of cell name to design options")
        acc, order, reps, fits = collect(a.repdirs, designs)
        head, rows = table_rows(acc, order, reps, fits, designs)
        text = io.StringIO()
        csv.writer(text, lineterminator="\n").writerows([head] + rows)
        write_atomic(a.csv, text.getvalue())
        svg = svg_plot(head, rows)
        if a.svg:
            write_atomic(a.svg, svg)
        if a.html:
            write_atomic(a.html, html_page(head, rows, svg))
    except StudyError as e:
        print(f"{PROG}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
