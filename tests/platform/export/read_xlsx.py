#!/usr/bin/env python3
"""Prints the first sheet of an .xlsx file as JSON, read with the standard library only.

Each cell is [type, value, number format]: type "s" text, "n" number, "d" a date (value
"yyyy-mm-dd"), "e" empty; rows as lists, short rows padded with empty cells.
"""
import datetime
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
BUILTIN_DATES = {14, 15, 16, 17, 22}


def column_index(ref):
    letters = re.match(r"[A-Z]+", ref).group(0)
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n - 1


def main(path):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        shared = []
        if "xl/sharedStrings.xml" in names:
            root = ET.fromstring(z.read("xl/sharedStrings.xml"))
            for si in root.findall("m:si", NS):
                shared.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
        formats = {}
        styles = []
        if "xl/styles.xml" in names:
            root = ET.fromstring(z.read("xl/styles.xml"))
            for nf in root.findall("m:numFmts/m:numFmt", NS):
                formats[int(nf.get("numFmtId"))] = nf.get("formatCode")
            for xf in root.findall("m:cellXfs/m:xf", NS):
                styles.append(int(xf.get("numFmtId", "0")))
        sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        rows = []
        for row in sheet.findall("m:sheetData/m:row", NS):
            r = int(row.get("r")) - 1
            while len(rows) <= r:
                rows.append([])
            cells = rows[r]
            for c in row.findall("m:c", NS):
                i = column_index(c.get("r"))
                while len(cells) <= i:
                    cells.append(["e", "", ""])
                t = c.get("t", "n")
                fmt_id = styles[int(c.get("s", "0"))] if styles else 0
                fmt = formats.get(fmt_id, str(fmt_id) if fmt_id else "")
                v = c.find("m:v", NS)
                if t == "s":
                    cells[i] = ["s", shared[int(v.text)], fmt]
                elif t == "inlineStr":
                    cells[i] = ["s", "".join(x.text or "" for x in c.iter("{%s}t" % NS["m"])), fmt]
                elif t == "str":
                    cells[i] = ["s", v.text or "", fmt]
                else:
                    number = float(v.text)
                    is_date = fmt_id in BUILTIN_DATES or ("yy" in fmt.lower() and "0" not in fmt)
                    if is_date:
                        day = datetime.date(1899, 12, 30) + datetime.timedelta(days=int(number))
                        cells[i] = ["d", day.isoformat(), fmt]
                    else:
                        cells[i] = ["n", number, fmt]
        width = max((len(r) for r in rows), default=0)
        for r in rows:
            while len(r) < width:
                r.append(["e", "", ""])
        json.dump(rows, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
