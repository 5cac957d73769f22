"""Reads pelnor-cli's Excel workbooks as a spreadsheet program does (openpyxl, and the CSV
files LibreOffice Calc makes of each sheet) and compares their figures with the CSV export
of the same period.

  workbook_check.py month XLSX TABLE_CSV HEAT_CSV CORP
  workbook_check.py year XLSX TABLE_CSV
  workbook_check.py fiscal XLSX FISCAL_CSV
  workbook_check.py calc SHEET_CSV TABLE_CSV   (a month sheet as Calc saved it, raw values)
"""
import csv
import io
import sys
import zipfile

import openpyxl


def fail(message):
    sys.exit("workbook_check: " + message)


def check(condition, message):
    if not condition:
        fail(message)


def csv_rows(path, encoding="cp932"):
    with open(path, encoding=encoding, newline="") as f:
        return [[cell.strip() for cell in row] for row in csv.reader(f)]


def table_after(rows, heading):
    """The rows under the line that starts with heading, up to the end or an empty line."""
    for i, row in enumerate(rows):
        if row and row[0] == heading:
            return rows[i + 1:]
    fail("no table headed " + heading)


def shown(value):
    """A number as the CSV rounds it (whole, half away from zero), or '' for an empty cell."""
    if value is None or value == "":
        return ""
    return "%.0f" % float(value)


def same_figure(cell, text, what):
    check(shown(cell) == text or (text == "" and cell is None),
          "%s: workbook %r, CSV %r" % (what, cell, text))


def month(xlsx, table_csv, heat_csv, corp):
    book = openpyxl.load_workbook(xlsx)
    values = openpyxl.load_workbook(xlsx, data_only=True)
    names = book.sheetnames
    check(names[0] == "概要" and len(names) == 3, "sheets %r" % names)
    sheet, half_hours = book[names[1]], book[names[2]]
    check(names[2] == names[1] + " 30分値", "half-hour sheet %r" % names[2])
    rows = csv_rows(table_csv)
    overview = {row[0].value: row[1].value for row in book["概要"].iter_rows(min_row=3) if row[0].value}
    check(overview["機器ＩＤ"] == int(rows[1][1]), "device %r" % overview)
    check(overview["需要家名"] == rows[2][1], "customer %r" % overview["需要家名"])

    # The day rows and the rows below them, figure by figure.
    table = table_after(rows, "日付")
    check(sheet["A3"].value == "日付" and sheet["D3"].value == "デマンド値[kW]", "headings")
    check(sheet.freeze_panes == "A4", "frozen at %r" % sheet.freeze_panes)
    for i, line in enumerate(table):
        r = 4 + i
        label = line[0]
        for c, col in enumerate("CDEF"):
            if label in ("合計", "最大", "最小", "平均"):
                formula = sheet[col + str(r)].value
                check(isinstance(formula, str) and formula.startswith("="), "%s%d is %r" % (col, r, formula))
                same_figure(values[names[1]][col + str(r)].value, line[2 + c], "%s %s" % (label, col))
            else:
                same_figure(sheet[col + str(r)].value, line[2 + c], "%s %s" % (label, col))
        if label not in ("合計", "最大", "最小", "平均"):
            check(sheet["A%d" % r].number_format == "mm/dd", "date format %r" % sheet["A%d" % r].number_format)
            check(sheet["A%d" % r].value.strftime("%m/%d") == label, "date %r" % sheet["A%d" % r].value)
            check(sheet["B%d" % r].value == line[1], "weekday %r" % sheet["B%d" % r].value)
    check(sheet["D4"].number_format == "#,##0", "number format %r" % sheet["D4"].number_format)
    kinds = sorted(type(chart).__name__ for chart in sheet._charts)
    check(kinds == ["BarChart", "LineChart"], "charts %r" % kinds)
    check(sheet.page_setup.orientation == "landscape" and str(sheet.page_setup.paperSize) == "9", "page set-up")
    check("月別電力使用実績表" in (sheet.oddHeader.center.text or ""), "page header %r" % sheet.oddHeader.center.text)
    check("&P" in (sheet.oddFooter.center.text or ""), "page footer")

    # The half hours, against the analysis CSV (kW to one decimal), and their colour scale.
    heat = csv_rows(heat_csv)
    check(half_hours.freeze_panes == "B4", "half hours frozen at %r" % half_hours.freeze_panes)
    for i, line in enumerate(heat[1:]):
        for k in range(48):
            cell = half_hours.cell(row=4 + i, column=2 + k).value
            text = "" if cell is None else "%.1f" % cell
            check(text == line[1 + k], "half hour %s %s: %r against %r" % (line[0], heat[0][1 + k], cell, line[1 + k]))
    rules = [rule for entry in half_hours.conditional_formatting for rule in entry.rules]
    check(len(rules) == 1 and rules[0].type == "colorScale" and len(rules[0].colorScale.color) == 3,
          "colour scale %r" % rules)

    check("月別電力使用実績表" in (book.properties.title or ""), "title %r" % book.properties.title)
    app = zipfile.ZipFile(xlsx).read("docProps/app.xml").decode("utf-8")
    check("<Company>%s</Company>" % corp in app, "company not in %s" % app)


def year(xlsx, table_csv):
    book = openpyxl.load_workbook(xlsx)
    values = openpyxl.load_workbook(xlsx, data_only=True)
    names = book.sheetnames
    check(names[:2] == ["概要", "年別"] and len(names) >= 2 + 24, "sheets %r" % names)
    sheet = book["年別"]
    table = table_after(csv_rows(table_csv), "年月")
    for i, line in enumerate(table[:16]):
        r = 4 + i
        if i < 12:
            check(sheet["A%d" % r].value.strftime("%Y/%m") == line[0], "month %r" % sheet["A%d" % r].value)
            check((sheet["C%d" % r].value or "") == line[2], "peak time %r" % sheet["C%d" % r].value)
        for col, field in (("B", 1), ("D", 3), ("E", 4), ("F", 5)):
            cell = (values if i >= 12 else book)["年別"]["%s%d" % (col, r)].value
            same_figure(cell, line[field], "%s %s" % (line[0], col))
    kinds = sorted(type(chart).__name__ for chart in sheet._charts)
    check(kinds == ["BarChart", "LineChart"], "year charts %r" % kinds)


def fiscal(xlsx, fiscal_csv):
    book = openpyxl.load_workbook(xlsx)
    values = openpyxl.load_workbook(xlsx, data_only=True)
    names = [n for n in book.sheetnames if n.endswith("年度 エネルギー")]
    check(len(names) == 1, "fiscal sheets %r" % book.sheetnames)
    sheet, computed = book[names[0]], values[names[0]]
    table = table_after(csv_rows(fiscal_csv), "年月")
    check(len(table) >= 13, "fiscal CSV rows %r" % table)
    for i, line in enumerate(table[:13]):
        r = 8 + i
        kwh = sheet["B%d" % r].value
        if line[1] == "欠測":
            check(kwh == "欠測" and sheet["C%d" % r].value is None, "missing month %s: %r" % (line[0], kwh))
            continue
        kwh = computed["B%d" % r].value
        check(shown(kwh) == line[1], "%s kWh %r against %r" % (line[0], kwh, line[1]))
        check("%.2f" % computed["C%d" % r].value == line[2], "%s GJ" % line[0])
        check("%.3f" % computed["D%d" % r].value == line[3], "%s kL" % line[0])
        check(str(sheet["C%d" % r].value).startswith("="), "GJ is a formula: %r" % sheet["C%d" % r].value)
        co2 = computed["E%d" % r].value
        check(("" if co2 is None else "%.3f" % co2) == line[4], "%s CO2 %r against %r" % (line[0], co2, line[4]))


def calc(sheet_csv, table_csv):
    """A month sheet as Calc wrote it (UTF-8, raw values): the same figures as the CSV."""
    sheet = csv_rows(sheet_csv, "utf-8")
    table = table_after(csv_rows(table_csv), "日付")
    body = table_after(sheet, "日付")
    check(len(body) >= len(table), "Calc's sheet has %d rows, the CSV %d" % (len(body), len(table)))
    for line, read in zip(table, body):
        for c in range(2, 6):
            same_figure(read[c] if c < len(read) else "", line[c], "Calc %s column %d" % (line[0], c))


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"month": month, "year": year, "fiscal": fiscal, "calc": calc}[command](*args)
    print("workbook_check %s ok" % command)
