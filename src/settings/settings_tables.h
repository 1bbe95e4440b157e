// SettingsTables: the container and the seven settings tables of the package, each an in-memory
// table with its own packet loader, and typed read access to every column the program reads.
//
// Every accessor reads the current row by column name, so a column the packet did not define
// fails with the table's message "<table name>: Field '<column>' not found" (PacketError).
// Text accessors give UTF-8; whole-number accessors accept integer columns and text columns
// holding a whole number (ConversionError otherwise); a null value reads as "" or 0.
#ifndef KALVO_SETTINGS_SETTINGS_TABLES_H_
#define KALVO_SETTINGS_SETTINGS_TABLES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/mem_table.h"
#include "settings/packet_loader.h"

namespace kalvo {

// Navigation shared by the table views: a view reads and moves the current row of one table.
class TableView {
 public:
  // A view of `table` (not owned).
  explicit TableView(MemTable& table) : table_(&table) {}

  MemTable& table() const { return *table_; }
  void First() const { table_->First(); }
  void Next() const { table_->Next(); }
  bool Eof() const { return table_->Eof(); }
  int RecordCount() const { return table_->RecordCount(); }

 protected:
  std::string Text(std::string_view column) const { return table_->AsText(column); }
  std::int64_t Integer(std::string_view column) const { return table_->AsInteger(column); }

 private:
  MemTable* table_;
};

// The container (kbmMemTable1). Key: filename.
class ContainerTable : public TableView {
 public:
  using TableView::TableView;
  // Makes the row with exactly this filename current; false (row unchanged) when there is none.
  bool Locate(std::string_view filename) const { return table().Locate("filename", filename); }
  std::string filename() const { return Text("filename"); }
  // The payload's bytes as stored (an archive, or a file's Windows-1250 text).
  std::string content() const { return table().AsBytes("content"); }
  // The content of the row named `filename`, or nothing when the container has no such row.
  std::optional<std::string> FileContent(std::string_view filename) const;
};

// template.mem (kbmTemplate): one row per position. Key: nodename.
class TemplateTable : public TableView {
 public:
  using TableView::TableView;
  bool Locate(std::string_view nodename) const { return table().Locate("nodename", nodename); }
  std::string nodename() const { return Text("nodename"); }
  std::string datatype() const { return Text("datatype"); }
  std::string excelfilev() const { return Text("excelfilev"); }
  std::string excelsheet() const { return Text("excelsheet"); }
  std::int64_t excelr() const { return Integer("excelr"); }
  std::int64_t excelc() const { return Integer("excelc"); }
  std::string descr() const { return Text("descr"); }
  std::string xmlfile() const { return Text("xmlfile"); }
  std::string group_node() const { return Text("group_node"); }

  // The row serves a report of this type ('T' or 'G'): xmlfile's first character is that
  // letter, or xmlfile is blank after trimming.
  bool ServesReport(char report_type) const;
  // excelfilev, trimmed, is exactly "FIN" (the financial-data workbook).
  bool IsFinWorkbook() const;
  // group_node is not blank after trimming: a column of a line-item block.
  bool InLineItemGroup() const;
};

// dtypes.mem (kbmDtypes): one row per data type. Key: datatype.
class DtypesTable : public TableView {
 public:
  using TableView::TableView;
  bool Locate(std::string_view datatype) const { return table().Locate("datatype", datatype); }
  std::string datatype() const { return Text("datatype"); }
  std::string dbtype() const { return Text("dbtype"); }
  std::int64_t dblen() const { return Integer("dblen"); }
  std::int64_t dbdec() const { return Integer("dbdec"); }
  std::string dbdec_text() const { return Text("dbdec"); }
  std::string mininc() const { return Text("mininc"); }
  std::string maxinc() const { return Text("maxinc"); }
  std::string is_percent() const { return Text("is_percent"); }
  std::string extra() const { return Text("extra"); }
};

// checks.mem (kbmChecks): one row per check, walked in table order. No key.
class ChecksTable : public TableView {
 public:
  using TableView::TableView;
  std::string gt() const { return Text("gt"); }
  std::string check_type() const { return Text("check_type"); }
  std::string sql_text() const { return Text("sql_text"); }
  std::string var_list() const { return Text("var_list"); }
  std::string formula() const { return Text("formula"); }
  std::string descr() const { return Text("descr"); }

  // The check belongs to a report of this type: gt is empty or exactly that letter.
  bool AppliesToReport(char report_type) const;
};

// meta.mem (kbmMeta): one row of versions and schema file names, read where it stands.
class MetaTable : public TableView {
 public:
  using TableView::TableView;
  std::string xls_ver() const { return Text("xls_ver"); }
  std::string t_xsd() const { return Text("t_xsd"); }
  std::string g_xsd() const { return Text("g_xsd"); }
  std::string check_ver() const { return Text("check_ver"); }
  // The main schema's file name of a report type: the column <letter>_XSD.
  std::string Xsd(char report_type) const;
  // The companion schema's file name of a report type: the column <letter>_LISTE.
  std::string Liste(char report_type) const;
};

// lineitem.mem (kbmLineItem): one row per line-item block. Key: node.
class LineItemTable : public TableView {
 public:
  using TableView::TableView;
  bool Locate(std::string_view node) const { return table().Locate("node", node); }
  std::string node() const { return Text("node"); }
  std::string vars() const { return Text("vars"); }
  std::string xml() const { return Text("xml"); }
};

// remove.mem (kbmRemove): lines to empty in the finished report, walked in table order.
class RemoveTable : public TableView {
 public:
  using TableView::TableView;
  std::string tag() const { return Text("tag"); }
};

// The tables of one program run. Not copyable: each loader points at its own table.
struct SettingsTables {
  SettingsTables() = default;
  SettingsTables(const SettingsTables&) = delete;
  SettingsTables& operator=(const SettingsTables&) = delete;

  // "Loaded" means the container is open; nothing else records it.
  bool loaded() const { return kbmMemTable1.active(); }
  // Drops every column and row of all eight tables: the state before any load.
  void Clear();

  // A typed view of each table.
  ContainerTable Container() { return ContainerTable(kbmMemTable1); }
  TemplateTable Template() { return TemplateTable(kbmTemplate); }
  DtypesTable Dtypes() { return DtypesTable(kbmDtypes); }
  ChecksTable Checks() { return ChecksTable(kbmChecks); }
  MetaTable Meta() { return MetaTable(kbmMeta); }
  LineItemTable LineItem() { return LineItemTable(kbmLineItem); }
  RemoveTable Remove() { return RemoveTable(kbmRemove); }

  // The tables, named by their component names (the names their messages show).
  MemTable kbmMemTable1{"kbmMemTable1"};
  MemTable kbmTemplate{"kbmTemplate"};
  MemTable kbmDtypes{"kbmDtypes"};
  MemTable kbmAvars{"kbmAvars"};
  MemTable kbmChecks{"kbmChecks"};
  MemTable kbmMeta{"kbmMeta"};
  MemTable kbmLineItem{"kbmLineItem"};
  MemTable kbmRemove{"kbmRemove"};

  // Their packet loaders.
  TXMLDataset XMLDataset1{&kbmMemTable1};
  TXMLDataset xmlTemplate{&kbmTemplate};
  TXMLDataset xmlDtypes{&kbmDtypes};
  TXMLDataset xmlAvars{&kbmAvars};
  TXMLDataset xmlChecks{&kbmChecks};
  TXMLDataset xmlMeta{&kbmMeta};
  TXMLDataset xmlLineItem{&kbmLineItem};
  TXMLDataset xmlRemove{&kbmRemove};
};

}  // namespace kalvo

#endif  // KALVO_SETTINGS_SETTINGS_TABLES_H_
