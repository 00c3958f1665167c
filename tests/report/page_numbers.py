#!/usr/bin/env python3
"""Checks that a report page shows the summary's own numbers: every value of
the page's table (its full-precision data-v form) equals the same cell of the
summary's --csv file, row by row and column by column, NA for NA; and, when
given, the page's EAP reliability equals the one printed on standard output
to its four digits.

    page_numbers.py PAGE CSV [STDOUT]
"""

import csv
import html.parser
import math
import sys


class TableReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.in_table = False
        self.in_head = False
        self.columns = []
        self.rows = []
        self.cell_text = None
        self.reliability = None
        self.constants = set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "table" and a.get("id") == "summary-table":
            self.in_table = True
        elif self.in_table and tag == "thead":
            self.in_head = True
        elif self.in_table and tag == "tr" and not self.in_head:
            self.rows.append([])
        elif self.in_table and tag == "th":
            self.cell_text = ""
        elif self.in_table and tag == "td":
            self.rows[-1].append(a["data-v"])
        if a.get("id") == "constants":
            self.constants = set(a["data-names"].split())
        if a.get("id") == "reliability":
            self.reliability = a["data-v"]

    def handle_data(self, data):
        if self.cell_text is not None:
            self.cell_text += data

    def handle_endtag(self, tag):
        if tag == "table":
            self.in_table = False
        elif tag == "thead":
            self.in_head = False
        elif tag == "th" and self.cell_text is not None:
            if self.in_head:
                self.columns.append(self.cell_text)
            else:
                self.rows[-1].append(self.cell_text)
            self.cell_text = None


def value(text):
    return math.nan if text == "NA" else float(text)


def same(a, b):
    return (math.isnan(a) and math.isnan(b)) or a == b


def main():
    page_path, csv_path = sys.argv[1], sys.argv[2]
    reader = TableReader()
    with open(page_path, encoding="utf-8") as f:
        reader.feed(f.read())
    with open(csv_path, newline="") as f:
        table = list(csv.reader(f))
    table = table[:1] + [row for row in table[1:] if row[0] not in reader.constants]
    problems = []
    if reader.columns != table[0]:
        problems.append("columns differ: page %s, csv %s" % (reader.columns, table[0]))
    if len(reader.rows) != len(table) - 1:
        problems.append("rows differ: page %d, csv %d" % (len(reader.rows), len(table) - 1))
    cells = 0
    for page_row, csv_row in zip(reader.rows, table[1:]):
        if page_row[0] != csv_row[0]:
            problems.append("variable %s on the page, %s in the csv" % (page_row[0], csv_row[0]))
            continue
        for column, p, c in zip(table[0][1:], page_row[1:], csv_row[1:]):
            cells += 1
            if not same(value(p), value(c)):
                problems.append("%s %s: page %s, csv %s" % (csv_row[0], column, p, c))
    if len(sys.argv) > 3:
        with open(sys.argv[3]) as f:
            lines = [l for l in f if l.startswith("EAP reliability: ")]
        if lines:
            printed = lines[-1].split(": ")[1].strip()
            if reader.reliability is None or "%.4g" % float(reader.reliability) != printed:
                problems.append("reliability: page %s, printed %s" % (reader.reliability, printed))
    for p in problems[:20]:
        print("%s: %s" % (page_path, p))
    print("%s: %d cells compared, %d differ" % (page_path, cells, len(problems)))
    return 1 if problems or cells == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
