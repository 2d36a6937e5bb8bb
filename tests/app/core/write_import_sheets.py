#!/usr/bin/env python3
"""Writes the sheets the import tests read, as other programs write them: openpyxl for .xlsx,
xlwt for .xls, a GBK CSV file, a tab-separated UTF-8 file without a byte order mark, and a
workbook with inline strings written by hand. Usage: write_import_sheets.py FOLDER"""
import datetime
import os
import sys
import zipfile

import openpyxl
import xlwt

folder = sys.argv[1]

HEADERS = ["房屋地址", "房型", "租金", "竣工日期", "区域", "联系人", "联系电话一", "备注不导入"]
# Each row: what it tests is said by the line's expected problem in the test.
ROWS = [
    ["文一路 1 号", "两室一厅", 1800, datetime.date(2020, 5, 17), "西湖", "王先生", "13900000001", "x"],
    ["文一路 2 号", "三室两厅两卫带阁楼加一个很大很大的露台和一个花园", 2000, None, "西湖", "李女士", "13900000002", ""],
    ["文一路 3 号", "一室", "面议", None, "西湖", "赵", "13900000003", ""],
    ["文一路 4 号", "一室", 900, "2023-13-45", "西湖", "钱", "13900000004", ""],
    ["文一路 5 号", "一室", 950, None, "滨江", "孙", "13900000005", ""],
    ["文一路 6 号", "一室", 1000, None, "西湖", "周", "0571-8888 1234", ""],
    ["文一路 7 号", "一室", 1100, None, "西湖", "吴", "139 0000 0001", ""],
    ["文一路1号", "一室", 1200, None, "西湖", "郑", "13900000008", ""],
    [None, None, None, None, None, None, None, None],
    ["文一路 9 号", "两室", 1234.5, "2019/3/2", "西湖", "冯", "13900000009", ""],
]

# .xlsx: a notes sheet first, the listings second; dates as date cells.
book = openpyxl.Workbook()
notes = book.active
notes.title = "说明"
notes.append(["本工作簿由另一个程序写出"])
sheet = book.create_sheet("房源")
sheet.append(HEADERS)
for row in ROWS:
    sheet.append(row)
for cell in sheet["D"][1:]:
    if isinstance(cell.value, datetime.date):
        cell.number_format = "yyyy年m月d日"
book.save(os.path.join(folder, "listings.xlsx"))

# .xls: the same rows on the first sheet.
wb = xlwt.Workbook(encoding="utf-8")
ws = wb.add_sheet("房源")
dates = xlwt.easyxf(num_format_str="YYYY-MM-DD")
for c, h in enumerate(HEADERS):
    ws.write(0, c, h)
for r, row in enumerate(ROWS, start=1):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, datetime.date):
            ws.write(r, c, v, dates)
        else:
            ws.write(r, c, v)
wb.add_sheet("空表")
wb.save(os.path.join(folder, "listings.xls"))


def text(v):
    if v is None:
        return ""
    if isinstance(v, datetime.date):
        return v.isoformat()
    return str(v)


def csv_field(v, sep):
    t = text(v)
    if sep in t or '"' in t or "\n" in t:
        return '"' + t.replace('"', '""') + '"'
    return t


# GBK CSV, commas, a quoted note holding a comma, a quote and a line break.
lines = [",".join(HEADERS)]
for row in ROWS:
    r = list(row)
    if r[0] == "文一路 9 号":
        r[7] = '南面,"阳光"\n好'
    lines.append(",".join(csv_field(v, ",") for v in r))
with open(os.path.join(folder, "listings_gbk.csv"), "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))

# UTF-8 without a byte order mark, tab separated.
lines = ["\t".join(HEADERS)] + ["\t".join(csv_field(v, "\t") for v in row) for row in ROWS]
with open(os.path.join(folder, "listings_tab.txt"), "w", encoding="utf-8") as f:
    f.write("\n".join(lines) + "\n")

# Many good rows, for batches and stopping midway.
book = openpyxl.Workbook()
sheet = book.active
sheet.append(["房屋地址", "租金", "联系电话一"])
for i in range(25):
    sheet.append(["莫干山路 %d 号" % (i + 1), 1000 + i, "1380000%04d" % i])
book.save(os.path.join(folder, "many.xlsx"))

# A workbook with inline strings and a cell left out in the middle, written by hand.
CT = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
      '</Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>')
WB = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
      '<sheet name="手写" sheetId="1" r:id="rId1"/></sheets></workbook>')
WBRELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
          '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
          '</Relationships>')
SHEET = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>'
         '<row r="1"><c r="A1" t="inlineStr"><is><t>房屋地址</t></is></c><c r="C1" t="inlineStr"><is><r><t>租</t></r><r><t>金</t></r></is></c></row>'
         '<row r="3"><c r="A3" t="inlineStr"><is><t xml:space="preserve">  湖墅路 3 号</t></is></c><c r="C3"><v>2500.25</v></c></row>'
         '</sheetData></worksheet>')


def hand_made(name, workbook, workbook_rels, sheets, shared=None):
    """A workbook written part by part: sheets maps a part's name under xl/worksheets to its data."""
    with zipfile.ZipFile(os.path.join(folder, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CT)
        z.writestr("_rels/.rels", RELS)
        z.writestr("xl/workbook.xml", workbook)
        z.writestr("xl/_rels/workbook.xml.rels", workbook_rels)
        if shared is not None:
            z.writestr("xl/sharedStrings.xml", shared)
        for part, data in sheets.items():
            z.writestr("xl/worksheets/" + part, data)


hand_made("inline.xlsx", WB, WBRELS, {"sheet1.xml": SHEET})

# Markup that other writers use: prefixed names, references, CDATA, comments, phonetic runs,
# quotes of either kind with a '>' inside, empty elements, a line break written CR LF; the same
# sheet again in UTF-16, and a workbook whose sheet stops midway.
NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
WB2 = ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" '
       'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
       '<sheet name="前缀" sheetId="1" r:id="rId1"/><sheet name="宽字" sheetId="2" r:id="rId2"/></sheets></workbook>' % NS)
WBRELS2 = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
           '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
           '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>'
           '</Relationships>')
SST = ('<?xml version="1.0" encoding="UTF-8"?><x:sst xmlns:x="%s" count="3" uniqueCount="3">'
       '<x:si><x:t>A&amp;B &lt;C&gt; &#x4E2D;&#25991;</x:t></x:si>'
       '<x:si><x:r><x:t>湖</x:t></x:r><x:r><x:t xml:space="preserve"> 墅</x:t></x:r>'
       '<x:rPh sb="0" eb="1"><x:t>hu</x:t></x:rPh></x:si>'
       '<x:si><x:t><![CDATA[<原样> & 保留]]></x:t></x:si></x:sst>' % NS)
SHEET2 = ('<?xml version="1.0" encoding="%s"?><!-- written by hand --><x:worksheet xmlns:x="%s">'
          '<x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="s"><x:v>1</x:v></x:c>'
          '<x:c r="C1" t="s"><x:v>2</x:v></x:c></x:row><!-- a row with nothing --><x:row r="2"/>'
          "<x:row r='3'><x:c r='A3' note=\"a>b\" t='inlineStr'><x:is><x:t>一行\r\n二行</x:t></x:is></x:c>"
          '<x:c r="B3"/><x:c r="C3" t="b"><x:v>1</x:v></x:c><x:c r="D3" t="str"><x:f>1+1</x:f><x:v>2</x:v></x:c>'
          '<x:c r="E3" t="e"><x:v>#N/A</x:v></x:c><x:c r="F3"><x:v>-0.5</x:v></x:c></x:row>'
          '</x:sheetData></x:worksheet>')
hand_made("markup.xlsx", WB2, WBRELS2,
          {"sheet1.xml": (SHEET2 % ("UTF-8", NS)).encode("utf-8"),
           "sheet2.xml": (SHEET2 % ("UTF-16", NS)).encode("utf-16")}, SST)
hand_made("cut.xlsx", WB, WBRELS, {"sheet1.xml": SHEET[:SHEET.index('<row r="3">') + 30]})
