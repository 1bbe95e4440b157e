/*
 * Generates the run benchmark's inputs: a settings source folder of CSV tables, report skeletons
 * and schemas, plus two flat ODF workbooks (.fods) whose cells match the template rows.
 * GenerateBenchData fills the workbook sheets while appending to three things in step: the
 * template CSV, the report XML skeleton, and data.cells, the cell list the floor reads. Check SQL
 * is stored both in checks.csv and in BenchData, so the floor runs the same queries as the run.
 * All files are written only at the end, the workbooks through WriteFods.
 */
#include "run_bench_data.h"

#include <cstdio>
#include <map>
#include <utility>

#include "text/text_file.h"

namespace kalvo::bench {

namespace fs = std::filesystem;

namespace {

// CSV quoting: wraps the value in double quotes and doubles each inner quote, so a"b becomes
// "a""b".
std::string Q(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// One CSV line with every field quoted and comma separated; an empty vector gives just a newline.
std::string Row(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ",";
    line += Q(fields[i]);
  }
  return line + "\n";
}

// Zero-pads to five digits, e.g. Name("P", 42) gives "P00042"; larger numbers simply widen.
std::string Name(const char* prefix, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%05d", prefix, i);
  return buf;
}

// Deterministic amount in dot-thousands, comma-decimal form: i = 1 gives whole 7920 and
// "7.920,01"; i = 100 gives 791901 and "791.901,00"; whole stays within 1..900000.
std::string Amount(int i) {
  int whole = (i * 7919) % 900000 + 1;
  char buf[32];
  if (whole >= 1000) {
    std::snprintf(buf, sizeof buf, "%d.%03d,%02d", whole / 1000, whole % 1000, i % 100);
  } else {
    std::snprintf(buf, sizeof buf, "%d,%02d", whole, i % 100);
  }
  return buf;
}

// Escapes character by character, so an & already written as &amp; is never escaped again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Cells are keyed by 1-based (row, column); the map's order is row-major, which WriteFods relies
// on to emit rows and cells in sequence.
struct Sheet {
  std::string name;
  std::map<std::pair<int, int>, std::string> cells;
};

void WriteFods(const fs::path& path, const std::vector<Sheet>& sheets) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
      "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
      "<office:body><office:spreadsheet>\n";
  for (const auto& sheet : sheets) {
    x += "<table:table table:name=\"" + Escape(sheet.name) + "\">\n";
    int row = 1;
    auto it = sheet.cells.begin();
    while (it != sheet.cells.end()) {
      int r = it->first.first;
      // A gap before the next filled row becomes one repeated empty row, e.g. row 2 with next
      // filled row 5 writes number-rows-repeated="3".
      if (r > row) {
        x += "<table:table-row table:number-rows-repeated=\"" + std::to_string(r - row) +
             "\"><table:table-cell/></table:table-row>\n";
      }
      x += "<table:table-row>";
      int column = 1;
      for (; it != sheet.cells.end() && it->first.first == r; ++it) {
        int c = it->first.second;
        // Likewise for columns: a first cell in column 3 is preceded by two repeated empty cells.
        if (c > column) {
          x += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(c - column) +
               "\"/>";
        }
        // Every cell is typed as a string, so amounts such as "7.920,01" reach the reader exactly
        // as written.
        x += "<table:table-cell office:value-type=\"string\"><text:p>" + Escape(it->second) +
             "</text:p></table:table-cell>";
        column = c + 1;
      }
      x += "</table:table-row>\n";
      row = r + 1;
    }
    x += "</table:table>\n";
  }
  x += "</office:spreadsheet></office:body></office:document>\n";
  WriteFileBytes(path, x);
}

// Ten VI amount element names; with two leading and four trailing names they make the 16 VI
// columns.
const char* const kViAmounts[] = {
    "IzlozenostPoOsnoviFinancijskogLeasingaEUR", "IzlozenostPoOsnoviOperativnogLeasingaEUR",
    "IzlozenostPoOsnoviDanihZajmovaEUR", "IzlozenostPoDanimDepozitimaEUR",
    "UlaganjaUVrijednosnePapireEUR", "UlaganjaUPoslovneUdjeleEUR", "OstaleIzlozenostiEUR",
    "UkupnaIzlozenostPoOsobiPrijeIspravkaVrijednostiEUR", "IspravakVrijednostiEUR",
    "NetoIzlozenostEUR"};
// Nine KR amount names; the line checks below pick them by k % 9, and with four other names they
// make the 13 KR columns.
const char* const kKrAmounts[] = {
    "IznosFinanciranjaEUR", "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniPocetnoStanjeEUR",
    "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniNovaZaduzenjaEUR",
    "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniOtplateEUR", "DospijeceDo1GodineEUR",
    "DospijeceOd1Do5GodineEUR", "DospijecePreko5GodinaEUR", "UkupnoZavrsnoStanjeEUR",
    "KretanjePrimljenihKreditaIZajmovaUTekucojGodiniTecajneRazlikeEUR"};

}  // namespace

BenchData GenerateBenchData(const fs::path& folder, const BenchSize& size) {
  BenchData data;
  data.settings_source = folder / "settings";
  fs::create_directories(data.settings_source);
  data.fin = folder / "BENCH-FIN.fods";
  data.dod = folder / "BENCH-DOD.fods";

  // Header of template.csv: column names with their types and lengths; a row is appended per
  // position below.
  std::string tmpl =
      "nodename:string:100,datatype:string:30,excelfilev:string:10,excelsheet:string:31,"
      "excelr:integer,excelc:integer,descr:string:250,xmlfile:string:5,group_node:string:20\n";
  // Report skeleton; each position adds an element whose text is its own name in braces.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Izvjestaj>\n  <Zaglavlje>\n"
      "    <Godina>{Godina}</Godina>\n    <Period>{Period}</Period>\n"
      "    <Sifra>{sif_ust}</Sifra>\n  </Zaglavlje>\n";

  std::vector<Sheet> fin_sheets;
  std::vector<std::string> names;
  int index = 0;
  // FIN sheets S01, S02, ... each have a header in row 1 and positions from row 2, description in
  // column 2 and amount in column 3; index continues across sheets, so names run P00001, P00002,
  // ... without restarting.
  for (int s = 1; s <= size.fin_sheets; ++s) {
    Sheet sheet;
    char sheet_name[16];
    std::snprintf(sheet_name, sizeof sheet_name, "S%02d", s);
    sheet.name = sheet_name;
    sheet.cells[{1, 2}] = "Opis";
    sheet.cells[{1, 3}] = "Iznos";
    for (int r = 2; r < 2 + size.rows_per_sheet; ++r) {
      std::string name = Name("P", ++index);
      names.push_back(name);
      sheet.cells[{r, 2}] = "Stavka " + std::to_string(index);
      sheet.cells[{r, 3}] = Amount(index);
      tmpl += Row({name, "Decimal_TD18_FD2_POS_Z___5", "FIN", sheet.name, std::to_string(r), "3",
                   "AOP " + std::to_string(index) + " Stavka", "", ""});
      xml += "  <" + name + ">{" + name + "}</" + name + ">\n";
      // The floor reads the same cell the template row points at, column 3 of row r.
      data.cells.push_back({"FIN", sheet.name, r, 3});
    }
    fin_sheets.push_back(std::move(sheet));
  }

  // Text positions T00001... sit in column 2 from row 2 of the DOD sheet Podaci.
  Sheet podaci{"Podaci", {}};
  for (int i = 1; i <= size.text_positions; ++i) {
    std::string name = Name("T", i);
    podaci.cells[{i + 1, 2}] = "Tekst broj " + std::to_string(i);
    tmpl += Row({name, "nvarchar_100_3", "DOD", "Podaci", std::to_string(i + 1), "2",
                 "Tekstualni podatak " + std::to_string(i), "", ""});
    xml += "  <" + name + ">{" + name + "}</" + name + ">\n";
    data.cells.push_back({"DOD", "Podaci", i + 1, 2});
  }
  // index here equals fin_sheets * rows_per_sheet, the count of numeric positions.
  data.positions = index + size.text_positions;
  // The empty VI_555 and KR_531 elements carry the same names as the two lineitem.csv rows written
  // below.
  xml += "  <VI_555/>\n  <KR_531/>\n</Izvjestaj>\n";

  // Line-item blocks, both full.
  std::vector<std::string> vi_vars = {"{OznakaGrupe}", "{NazivOsobe}"};
  // vi_vars is in sheet column order: 2 + 10 + 4 = 16 names, matching the 16 columns of sheet 12.
  // VI.
  for (const char* a : kViAmounts) vi_vars.push_back(std::string("{") + a + "}");
  vi_vars.insert(vi_vars.end(),
                 {"{UkupneIzlozenostiLeasingDrustva}", "{Sektor}", "{VINapomena}", "{DUMMY}"});
  std::vector<std::string> kr_vars = {"{KROznaka}", "{Kreditor}"};
  for (const char* a : kKrAmounts) kr_vars.push_back(std::string("{") + a + "}");
  kr_vars.insert(kr_vars.end(), {"{Valuta}", "{KRNapomena}"});
  // Builds one block row's XML, one element per variable, skipping {DUMMY}; "{Sektor}" becomes
  // <Sektor>{Sektor}</Sektor>.
  auto block_xml = [](const char* tag, const std::vector<std::string>& vars) {
    std::string b = std::string("  <") + tag + ">";
    for (const auto& v : vars) {
      if (v == "{DUMMY}") continue;
      std::string e = v.substr(1, v.size() - 2);
      b += "<" + e + ">" + v + "</" + e + ">";
    }
    return b + "</" + tag + ">";
  };
  auto join = [](const std::vector<std::string>& vars) {
    std::string s;
    for (const auto& v : vars) s += (s.empty() ? "" : ",") + v;
    return s;
  };
  std::string lineitem = "node:string:20,vars:memo,xml:memo\n";
  lineitem += Row({"VI_555", join(vi_vars), block_xml("VI", vi_vars)});
  lineitem += Row({"KR_531", join(kr_vars), block_xml("KR", kr_vars)});
  // The column is c + 1 counted with {DUMMY} included, so names stay aligned with sheet columns;
  // column 16, {DUMMY}, gets no template row. Row 0 appears on every line-item template row.
  for (std::size_t c = 0; c < vi_vars.size(); ++c) {
    if (vi_vars[c] == "{DUMMY}") continue;
    std::string e = vi_vars[c].substr(1, vi_vars[c].size() - 2);
    tmpl += Row({e, "nvarchar_100_3", "DOD", "12. VI", "0", std::to_string(c + 1),
                 "VI stupac " + std::to_string(c + 1), "", "VI_555"});
  }
  for (std::size_t c = 0; c < kr_vars.size(); ++c) {
    std::string e = kr_vars[c].substr(1, kr_vars[c].size() - 2);
    tmpl += Row({e, "nvarchar_100_3", "DOD", "13. KR", "0", std::to_string(c + 1),
                 "KR stupac " + std::to_string(c + 1), "", "KR_531"});
  }

  // VI rows 3 to 52: text in columns 1, 2, 14 and 15, "0,12345" in 13, "x" in 16 (the {DUMMY}
  // column), amounts elsewhere.
  Sheet vi{"12. VI", {}};
  vi.cells[{1, 1}] = "Oznaka pozicije";
  for (int r = 3; r < 3 + 50; ++r) {
    for (int c = 1; c <= 16; ++c) {
      std::string v;
      if (c <= 2 || c == 14 || c == 15) v = "VI " + std::to_string(r) + "/" + std::to_string(c);
      else if (c == 13) v = "0,12345";
      else if (c == 16) v = "x";
      else v = Amount(r * 16 + c);
      vi.cells[{r, c}] = v;
      data.cells.push_back({"DOD", "12. VI", r, c});
    }
  }
  Sheet kr{"13. KR", {}};
  kr.cells[{1, 1}] = "Oznaka pozicije";
  // KR rows 5 to 104: text in columns 1, 2, 12 and 13, the nine amounts in columns 3 to 11.
  for (int r = 5; r < 5 + 100; ++r) {
    for (int c = 1; c <= 13; ++c) {
      std::string v = (c <= 2 || c >= 12) ? "KR " + std::to_string(r) + "/" + std::to_string(c)
                                          : Amount(r * 13 + c);
      kr.cells[{r, c}] = v;
      data.cells.push_back({"DOD", "13. KR", r, c});
    }
  }
  // 800 VI cells plus 1,300 KR cells gives 2,100.
  data.line_item_cells = 50 * 16 + 100 * 13;

  // Checks: scalar ones over pairs of positions (all pass), line ones over the KR block.
  std::string checks =
      "gt:string:1,check_type:string:10,sql_text:memo,var_list:memo,formula:memo,"
      "descr:string:250\n";
  const std::string g = "(select var_num from get_val('";
  // Each check tests a + b = b + a, which holds whenever both values exist; a steps by 7 and b by
  // 13 modulo the numeric names, e.g. k = 1 picks names[7] and names[14] when there are more than
  // 14.
  for (int k = 0; k < size.scalar_checks; ++k) {
    const std::string& a = names[(k * 7) % names.size()];
    const std::string& b = names[(k * 13 + 1) % names.size()];
    std::string sql = "select case when " + g + a + "'))+" + g + b + "')) = " + g + b + "'))+" +
                      g + a + "')) then 1 else 0 end from rdb$database";
    data.scalar_checks.push_back(sql);
    checks += Row({"", "", sql, a + "," + b, a + " + " + b + " = " + b + " + " + a,
                   "B-" + std::to_string(k + 1) + " zbroj"});
  }
  // Selects line-item rows whose KR amount is negative; Amount never produces a minus sign, so the
  // generated values give no such rows.
  for (int k = 0; k < size.line_checks; ++k) {
    std::string sql = "select group_id from vars where var_id = '" +
                      std::string(kKrAmounts[k % 9]) + "' and var_num < 0";
    data.line_checks.push_back(sql);
    checks += Row({"", "LINE1", sql, kKrAmounts[k % 9], "x >= 0",
                   "BL-" + std::to_string(k + 1) + " nenegativno"});
  }

  const fs::path& src = data.settings_source;
  WriteFileBytes(src / "template.csv", tmpl);
  WriteFileBytes(src / "lineitem.csv", lineitem);
  WriteFileBytes(src / "checks.csv", checks);
  WriteFileBytes(
      src / "dtypes.csv",
      "datatype:string:30,dbtype:string:10,dblen:integer,dbdec:integer,mininc:string:30,"
      "maxinc:string:30,is_percent:string:1,extra:string:10\n"
      "nvarchar_100_3,char,100,0,,,,\n"
      "Decimal_TD18_FD2_POS_Z___5,numeric,0,2,0,,,\n"
      "Decimal_TD6_FD5_POS_Z___8,numeric,0,5,0,,,\n"
      "Decimal_TD18_FD2___6,numeric,0,2,,,,\n");
  // avars.csv gets its header only, no rows.
  WriteFileBytes(src / "avars.csv", "varname:string:30\n");
  WriteFileBytes(src / "meta.csv",
                 "xls_ver:string:20,t_xsd:string:100,g_xsd:string:100,T_LISTE:string:100,"
                 "G_LISTE:string:100,check_ver:string:20\n"
                 "B1,bench.xsd,bench.xsd,bench-liste.xsd,bench-liste.xsd,B1\n");
  WriteFileBytes(src / "remove.csv", "tag:string:200\n<Napomena></Napomena>\n");
  // One skeleton serves both the T and the G report.
  WriteFileBytes(src / "T-PELORIN.xml", xml);
  WriteFileBytes(src / "G-PELORIN.xml", xml);
  // The schema requires Zaglavlje and then skips all other content; ZaglavljeTip comes from the
  // included bench-liste.xsd.
  WriteFileBytes(src / "bench.xsd",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                 "  <xs:include schemaLocation=\"bench-liste.xsd\"/>\n"
                 "  <xs:element name=\"Izvjestaj\"><xs:complexType><xs:sequence>\n"
                 "    <xs:element name=\"Zaglavlje\" type=\"ZaglavljeTip\"/>\n"
                 "    <xs:any minOccurs=\"0\" maxOccurs=\"unbounded\" processContents=\"skip\"/>\n"
                 "  </xs:sequence></xs:complexType></xs:element>\n"
                 "</xs:schema>\n");
  WriteFileBytes(src / "bench-liste.xsd",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
                 "  <xs:complexType name=\"ZaglavljeTip\"><xs:sequence>\n"
                 "    <xs:element name=\"Godina\" type=\"xs:int\"/>\n"
                 "    <xs:element name=\"Period\" type=\"xs:int\"/>\n"
                 "    <xs:element name=\"Sifra\" type=\"xs:string\"/>\n"
                 "  </xs:sequence></xs:complexType>\n"
                 "</xs:schema>\n");

  WriteFods(data.fin, fin_sheets);
  // DOD sheet order, Podaci then 12. VI then 13. KR, fixes their sheet indices in the workbook.
  WriteFods(data.dod, {podaci, vi, kr});
  return data;
}

}  // namespace kalvo::bench
