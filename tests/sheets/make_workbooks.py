#!/usr/bin/env python3
"""Writes the test workbooks of the Excel-view tests the way report generators write them.

  make_workbooks.py CASES OUT_DIR
  make_workbooks.py --modify-password XLSX   (gives an existing .xlsx a password to modify)
  make_workbooks.py --typed-booleans ODS     (the office's =TRUE() and =FALSE() saved as numbers
                                              become truth values, as other writers keep them)

CASES has one cell per line: "<value, TRUE, FALSE or =formula>\t<number format or empty for
General>", written to column A of the sheet "Brojevi" from row 1. Files written to OUT_DIR:
  xlsxwriter.xlsx       XlsxWriter: the cases, formulas with a saved result of 0 and
                        fullCalcOnLoad; also a sheet "Bil%20anca" with A1 = 7
  openpyxl.xlsx         openpyxl: A1 = 21, A2 = A1*2 with no saved result
  saved_results.xlsx    A1 = 21, A2 = A1*2 with the saved result 5, no recalculation flag and
                        the calcId of an earlier Excel (XlsxWriter's 124519)
  modify_password.xlsx  A1 = 1234.5 under #,##0.00, with a password to modify
  current_excel.xlsx    as last calculated by current Excel (calcId 191029): A1 = 21, A2 = A1*2
                        saved 5; A3:A5 XLOOKUP over B1:C2 with the saved results 20, 1234.5 under
                        #,##0.00 and "dva"; A6 an undefined name (saved #NAME?); A7 an empty
                        text
  missing_results.xlsx  openpyxl's workbook with the calcId of current Excel (no saved results)
  generator_xlookup.xlsx  XlsxWriter: A3 the XLOOKUP of current_excel.xlsx, saved 0, calcId
                        124519 and fullCalcOnLoad
  table_inline.xlsx     XlsxWriter: the table Tablica1 (A1:B3, columns Naziv and Iznos = 10, 32)
                        and A5 = SUM(Tablica1[Iznos]) saved 0, its texts as inline strings
"""
import re
import sys
import zipfile

import openpyxl
import xlsxwriter


def read_cases(path):
    cases = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line:
                content, _, fmt = line.partition("\t")
                cases.append((content, fmt))
    return cases


def write_xlsxwriter(path, cases):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Brojevi")
    formats = {}
    for row, (content, fmt) in enumerate(cases):
        cell_format = None
        if fmt:
            cell_format = formats.setdefault(fmt, book.add_format({"num_format": fmt}))
        if content.startswith("="):
            sheet.write_formula(row, 0, content, cell_format)  # saved result 0
        elif content in ("TRUE", "FALSE"):
            sheet.write_boolean(row, 0, content == "TRUE", cell_format)
        else:
            sheet.write_number(row, 0, float(content), cell_format)
    book.add_worksheet("Bil%20anca").write_number(0, 0, 7)
    book.close()


def write_openpyxl(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Brojevi"
    sheet["A1"] = 21
    sheet["A2"] = "=A1*2"
    book.save(path)


def rewrite_member(path, member, change):
    with zipfile.ZipFile(path) as z:
        items = [(info, z.read(info.filename)) for info in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in items:
            if info.filename == member:
                data = change(data.decode("utf-8")).encode("utf-8")
            z.writestr(info, data)


def write_saved_results(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Brojevi")
    sheet.write_number(0, 0, 21)
    sheet.write_formula(1, 0, "=A1*2", None, 5)
    book.close()
    rewrite_member(path, "xl/workbook.xml",
                   lambda xml: re.sub(r'\s*fullCalcOnLoad="1"', "", xml))


def set_calc_id(path, calc_id):
    rewrite_member(path, "xl/workbook.xml",
                   lambda xml: re.sub(r"<calcPr[^>]*/>", '<calcPr calcId="%d"/>' % calc_id, xml))


def write_lookup(path, saved):
    """A3:A5: XLOOKUP over B1:C2 (dynamic-array formulas, as XlsxWriter writes them)."""
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Brojevi")
    sheet.write_number(0, 0, 21)
    sheet.write_formula(1, 0, "=A1*2", None, 5)
    for row, (key, value) in enumerate([(1, 10), (2, 20), (3, 1234.5), (4, "dva")]):
        sheet.write_number(row, 1, key)
        if isinstance(value, str):
            sheet.write_string(row, 2, value)
        else:
            sheet.write_number(row, 2, value)
    amounts = book.add_format({"num_format": "#,##0.00"})
    results = [20, 1234.5, "dva"] if saved else [0, 0, 0]
    sheet.write_formula(2, 0, "=_xlfn.XLOOKUP(2,B1:B4,C1:C4)", None, results[0])
    sheet.write_formula(3, 0, "=_xlfn.XLOOKUP(3,B1:B4,C1:C4)", amounts, results[1])
    sheet.write_formula(4, 0, "=_xlfn.XLOOKUP(4,B1:B4,C1:C4)", None, results[2])
    sheet.write_formula(5, 0, "=NEPOZNATO_IME*2", None, "#NAME?" if saved else 0)
    sheet.write_formula(6, 0, '=IF(A1>100,"x","")', None, "")
    book.close()
    # Excel saves an empty text result as <v></v> in a cell of type str: a result all the same.
    rewrite_member(path, "xl/worksheets/sheet1.xml",
                   lambda xml: xml.replace('<c r="A7">', '<c r="A7" t="str">'))


def write_table_inline(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Brojevi")
    for row, (name, amount) in enumerate([("a", 10), ("b", 32)], start=1):
        sheet.write_string(row, 0, name)
        sheet.write_number(row, 1, amount)
    sheet.add_table("A1:B3", {"name": "Tablica1",
                              "columns": [{"header": "Naziv"}, {"header": "Iznos"}]})
    sheet.write_formula(4, 0, "=SUM(Tablica1[Iznos])")
    book.close()
    with zipfile.ZipFile(path) as z:
        shared = re.findall(r"<t[^>]*>([^<]*)</t>", z.read("xl/sharedStrings.xml").decode("utf-8"))
    rewrite_member(path, "xl/worksheets/sheet1.xml", lambda xml: re.sub(
        r'<c r="([A-Z]+[0-9]+)"( s="[0-9]+")? t="s"><v>([0-9]+)</v></c>',
        lambda m: '<c r="%s"%s t="inlineStr"><is><t>%s</t></is></c>'
                  % (m.group(1), m.group(2) or "", shared[int(m.group(3))]), xml))


def add_modify_password(path):
    def change(xml):
        sharing = '<fileSharing userName="Kalvo" reservationPassword="CC3D"/>'
        if re.search(r"<fileVersion[^>]*/>", xml):
            return re.sub(r"(<fileVersion[^>]*/>)", lambda m: m.group(1) + sharing, xml, count=1)
        return re.sub(r"(<workbook[^>]*>)", lambda m: m.group(1) + sharing, xml, count=1)
    rewrite_member(path, "xl/workbook.xml", change)


def write_modify_password(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Brojevi")
    sheet.write_number(0, 0, 1234.5, book.add_format({"num_format": "#,##0.00"}))
    book.close()
    add_modify_password(path)


def type_booleans(path):
    def change(xml):
        return re.sub(
            r'(table:formula="of:=(TRUE|FALSE)\(\)") office:value-type="float" office:value="[01]"',
            lambda m: '%s office:value-type="boolean" office:boolean-value="%s"'
                      % (m.group(1), m.group(2).lower()), xml)
    rewrite_member(path, "content.xml", change)


def main():
    if sys.argv[1] == "--modify-password":
        add_modify_password(sys.argv[2])
        return
    if sys.argv[1] == "--typed-booleans":
        type_booleans(sys.argv[2])
        return
    cases = read_cases(sys.argv[1])
    out = sys.argv[2]
    write_xlsxwriter(out + "/xlsxwriter.xlsx", cases)
    write_openpyxl(out + "/openpyxl.xlsx")
    write_saved_results(out + "/saved_results.xlsx")
    write_modify_password(out + "/modify_password.xlsx")
    write_lookup(out + "/current_excel.xlsx", saved=True)
    set_calc_id(out + "/current_excel.xlsx", 191029)
    write_openpyxl(out + "/missing_results.xlsx")
    set_calc_id(out + "/missing_results.xlsx", 191029)
    write_lookup(out + "/generator_xlookup.xlsx", saved=False)
    write_table_inline(out + "/table_inline.xlsx")


if __name__ == "__main__":
    main()
