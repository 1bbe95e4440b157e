/*
 * Builds the mini report's settings in memory and the two workbooks that fit them. FillTable
 * replaces a table's columns and rows and leaves its cursor on the first row. FillMiniSettings
 * uses it for every settings table, with a template, schemas and line-item rows that refer to one
 * another by name. AddCheck assumes kbmChecks was already filled, so its column order applies.
 * BuildMiniFin and BuildMiniDod place cells at the sheet, row and column numbers that the template
 * table names.
 */
#include "run/mini_settings.h"

namespace kalvo::testing {

void FillTable(MemTable& table, const std::vector<std::string>& columns, const Rows& rows) {
  table.ClearFields();
  for (const auto& column : columns) {
    // A column named "content" holds whole files, so it is binary; every other column is text with
    // a size of 0.
    table.AddField({column, column == "content" ? FieldType::kBlob : FieldType::kString, 0});
  }
  // Fields must be defined before Open. Values are then set by position, so a row shorter than the
  // column list leaves its last fields unset.
  table.Open();
  for (const auto& row : rows) {
    table.Append();
    for (std::size_t i = 0; i < row.size(); ++i) {
      table.SetValue(static_cast<int>(i), FieldValue(row[i]));
    }
  }
  // Leaves the cursor on the first row, so readers start at the top even after the appends.
  table.First();
}

namespace {

// Placeholders in braces are filled from positions; {sif_ust} takes the institution code, shown as
// 1234 in the tests. The empty elements VI_555 and KR_531 carry the group_node names, and the
// line-item rows for those blocks appear where they stand.
const char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Izvjestaj>\n"
    "  <Godina>{Godina}</Godina>\n"
    "  <Period>{Period}</Period>\n"
    "  <Sifra>{sif_ust}</Sifra>\n"
    "  <Iznos>{Iznos}</Iznos>\n"
    "  <Broj>{Broj}</Broj>\n"
    "  <Naziv>{Naziv}</Naziv>\n"
    "  <Napomena>{Napomena}</Napomena>\n"
    "  <VI_555/>\n"
    "  <KR_531/>\n"
    "</Izvjestaj>\n";

// Includes the list schema by a relative name, so the run must place "mini-liste.xsd" next to
// "mini.xsd". The SifraTip type comes from that file.
const char kSchema[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:include schemaLocation=\"mini-liste.xsd\"/>\n"
    "  <xs:element name=\"Izvjestaj\"><xs:complexType><xs:sequence>\n"
    "    <xs:element name=\"Godina\" type=\"xs:int\"/>\n"
    "    <xs:element name=\"Period\" type=\"xs:int\"/>\n"
    "    <xs:element name=\"Sifra\" type=\"SifraTip\"/>\n"
    "    <xs:element name=\"Iznos\" type=\"xs:decimal\"/>\n"
    "    <xs:element name=\"Broj\" type=\"xs:int\"/>\n"
    "    <xs:element name=\"Naziv\" type=\"xs:string\"/>\n"
    "    <xs:element name=\"Napomena\" type=\"xs:string\" minOccurs=\"0\"/>\n"
    "    <xs:element name=\"VI\" minOccurs=\"0\" maxOccurs=\"unbounded\"><xs:complexType>\n"
    "      <xs:sequence><xs:element name=\"O\" type=\"xs:string\"/>\n"
    "      <xs:element name=\"F\" type=\"xs:decimal\"/></xs:sequence></xs:complexType>\n"
    "    </xs:element>\n"
    "    <xs:element name=\"KR\" minOccurs=\"0\" maxOccurs=\"unbounded\"><xs:complexType>\n"
    "      <xs:sequence><xs:element name=\"N\" type=\"xs:string\"/>\n"
    "      <xs:element name=\"I\" type=\"xs:decimal\"/></xs:sequence></xs:complexType>\n"
    "    </xs:element>\n"
    "  </xs:sequence></xs:complexType></xs:element>\n"
    "</xs:schema>\n";

const char kListe[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:simpleType name=\"SifraTip\"><xs:restriction base=\"xs:string\">\n"
    "    <xs:pattern value=\"[0-9]{4}\"/></xs:restriction></xs:simpleType>\n"
    "</xs:schema>\n";

// Joins `total` entries with commas: the entries of `named` first, then "{prefix N}" numbered from
// 1 by position. For example, Entries({"{A}"}, 3, "X") gives "{A},{X2},{X3}".
std::string Entries(const std::vector<std::string>& named, int total, const std::string& prefix) {
  std::string vars;
  for (int i = 0; i < total; ++i) {
    if (i > 0) vars += ",";
    vars += i < static_cast<int>(named.size()) ? named[i]
                                                : "{" + prefix + std::to_string(i + 1) + "}";
  }
  return vars;
}

}  // namespace

void FillMiniSettings(SettingsTables& s) {
  // Both report types share one template text; the schema files are stored in the same table under
  // their own names.
  FillTable(s.kbmMemTable1, {"filename", "content"},
            {{"T-PELORIN.xml", kTemplate},
             {"G-PELORIN.xml", kTemplate},
             {"mini.xsd", kSchema},
             {"mini-liste.xsd", kListe}});
  // Rows with excelr "0" belong to a line-item block named in group_node, and excelc gives their
  // column within each row. Broj is limited to "T" and SamoG to "G", so each run type reads only
  // one of them.
  FillTable(s.kbmTemplate,
            {"nodename", "datatype", "excelfilev", "excelsheet", "excelr", "excelc", "descr",
             "xmlfile", "group_node"},
            {{"Iznos", "Dec2", "FIN", "Bilanca", "2", "2", "AOP 001 Iznos", "", ""},
             {"Broj", "Int", "FIN", "Bilanca", "3", "2", "Broj zaposlenih", "T", ""},
             {"SamoG", "Int", "FIN", "Bilanca", "4", "2", "Samo godišnji", "G", ""},
             {"Naziv", "Txt", "DOD", "Podaci", "1", "2", "Naziv društva", " ", ""},
             {"Napomena", "Txt", "DOD", "Podaci", "2", "2", "Napomena", "", ""},
             {"VIOznaka", "nvarchar_100_3", "DOD", "12. VI", "0", "1", "Oznaka grupe", "",
              "VI_555"},
             {"IzlozenostPoOsnoviFinancijskogLeasingaEUR", "Decimal_TD18_FD2_POS_Z___5", "DOD",
              "12. VI", "0", "3", "Financijski leasing", "", "VI_555"},
             {"KRNaziv", "nvarchar_100_3", "DOD", "13. KR", "0", "2", "Naziv kreditora", "",
              "KR_531"},
             {"IznosFinanciranjaEUR", "Decimal_TD18_FD2_POS_Z___5", "DOD", "13. KR", "0", "3",
              "Iznos financiranja", "", "KR_531"}});
  // Each datatype named in kbmTemplate has a row here; the "POS" types set mininc to "0".
  FillTable(s.kbmDtypes,
            {"datatype", "dbtype", "dblen", "dbdec", "mininc", "maxinc", "is_percent", "extra"},
            {{"Dec2", "numeric", "0", "2", "", "", "", ""},
             {"Int", "integer", "0", "0", "", "", "", ""},
             {"Txt", "char", "20", "0", "", "", "", ""},
             {"nvarchar_100_3", "char", "100", "0", "", "", "", ""},
             {"Decimal_TD18_FD2_POS_Z___5", "numeric", "0", "2", "0", "", "", ""},
             {"Decimal_TD6_FD5_POS_Z___8", "numeric", "0", "5", "0", "", "", ""},
             {"Decimal_TD18_FD2___6", "numeric", "0", "2", "", "", "", ""}});
  FillTable(s.kbmAvars, {"varname"}, {});
  // The checks, in order: a scalar check on Iznos that uses get_val; a check with gt "G"; a LINE1
  // check that yields the group_id of rows whose amount is above 1000; and a row of check_type
  // "LINE2".
  FillTable(s.kbmChecks, {"gt", "check_type", "sql_text", "var_list", "formula", "descr"},
            {{"", "",
              "select case when (select var_num from get_val('Iznos')) > 0 then 1 else 0 end "
              "from rdb$database",
              "Iznos", "Iznos > 0", "K-1 Iznos mora biti pozitivan"},
             {"G", "", "select 0 from rdb$database", "Iznos", "-", "K-G samo godišnji"},
             {"", "LINE1",
              "select group_id from vars where var_id = "
              "'IzlozenostPoOsnoviFinancijskogLeasingaEUR' and var_num > 1000",
              "IzlozenostPoOsnoviFinancijskogLeasingaEUR", "F <= 1000",
              "K-2 Izloženost najviše 1000"},
             {"", "LINE2", "select nema from nigdje", "Iznos", "-", "K-3 nepoznata vrsta"}});
  // The single meta row names the schema and list file for each type; its version fields appear in
  // the run log's "Verzije predložaka" line.
  FillTable(s.kbmMeta, {"xls_ver", "t_xsd", "g_xsd", "T_LISTE", "G_LISTE", "check_ver"},
            {{"1.0", "mini.xsd", "mini.xsd", "mini-liste.xsd", "mini-liste.xsd", "2.0"}});
  // VI lists 16 variables and KR 13. Entries pads each list with numbered placeholders after the
  // named ones, and the xml column is the text written once per block row.
  FillTable(s.kbmLineItem, {"node", "vars", "xml"},
            {{"VI_555",
              Entries({"{VIOznaka}", "{DUMMY}", "{IzlozenostPoOsnoviFinancijskogLeasingaEUR}"},
                      16, "VIC"),
              "  <VI><O>{VIOznaka}</O><F>{IzlozenostPoOsnoviFinancijskogLeasingaEUR}</F></VI>"},
             {"KR_531",
              Entries({"{KROznaka}", "{KRNaziv}", "{IznosFinanciranjaEUR}"}, 13, "KRC"),
              "  <KR><N>{KRNaziv}</N><I>{IznosFinanciranjaEUR}</I></KR>"}});
  FillTable(s.kbmRemove, {"tag"}, {{" <napomena></napomena> "}});
}

// The row's values go in by position in kbmChecks' column order: gt, check_type, sql_text,
// var_list, formula, descr. First then rewinds the cursor.
void AddCheck(SettingsTables& settings, const std::vector<std::string>& row) {
  MemTable& t = settings.kbmChecks;
  t.Append();
  for (std::size_t i = 0; i < row.size(); ++i) t.SetValue(static_cast<int>(i), FieldValue(row[i]));
  t.First();
}

void BuildMiniFin(FakeSpreadsheet& fin) {
  // Adding "Naslovna" first makes "Bilanca" sheet 2, which is the index the tests use. Values use
  // the comma decimal format, and "1.234,50" is written to the report as 1234.5.
  fin.AddSheet("Naslovna");
  int b = fin.AddSheet("Bilanca");
  fin.SetText(b, 2, 2, "1.234,50");
  fin.SetText(b, 3, 2, "12");
  fin.SetText(b, 4, 2, "7");
}

void BuildMiniDod(FakeSpreadsheet& dod) {
  // Sheets are 1 to 3 in order: Podaci, "12. VI" and "13. KR". Row 1, column 1 of each line-item
  // sheet holds the header that the block rows are counted from.
  int p = dod.AddSheet("Podaci");
  dod.SetText(p, 1, 2, "Društvo d.o.o.");
  dod.SetText(p, 2, 2, "");
  int vi = dod.AddSheet("12. VI");
  dod.SetText(vi, 1, 1, "Oznaka pozicije");
  // VI rows start two below the header, at row 3. KR rows start four below it, at row 5, where
  // "Kredit 1" stands.
  dod.SetText(vi, 3, 1, "G1");
  dod.SetText(vi, 3, 3, "1.000,00");
  dod.SetText(vi, 4, 3, "500,00");  // column 1 empty: takes "G1"
  dod.SetText(vi, 5, 7, "x");       // columns 3..6 empty: not used
  int kr = dod.AddSheet("13. KR");
  dod.SetText(kr, 1, 1, "Oznaka pozicije");
  dod.SetText(kr, 5, 2, "Kredit 1");
  dod.SetText(kr, 5, 3, "2.000,00");
}

}  // namespace kalvo::testing
