// TXMLDataset: the loader of XML data packets, the text form of one table. It is not a general
// XML parser: it finds the parts of a packet by searching the raw text for fixed tag texts
// (without regard to letter case), reads attributes with one fixed syntax, decodes five entity
// references of its own kind and converts each value by its column's type. The text is searched
// in place (a file is memory-mapped) and loaded into the bound MemTable. Values are Windows-1250
// bytes: text columns are stored as UTF-8, binary columns keep their bytes.
#ifndef KALVO_SETTINGS_PACKET_LOADER_H_
#define KALVO_SETTINGS_PACKET_LOADER_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "settings/mem_table.h"
#include "settings/value_conversion.h"

namespace kalvo {

// The encoding named in a packet's declaration; recorded only, nothing is converted.
enum class PacketEncoding {
  kNone, kUtf8, kUtf16, kUcs2, kUcs4,
  kIso8859_1, kIso8859_2, kIso8859_3, kIso8859_4, kIso8859_5, kIso8859_6, kIso8859_7,
  kIso8859_8, kIso8859_9, kIso8859_10, kIso8859_11, kIso8859_12, kIso8859_13, kIso8859_14,
  kIso8859_15, kIso2022Jp, kShiftJis, kEucJp, kBig5
};

// The encoding of a declaration's "encoding" value (trimmed, upper-cased); kNone for any other.
PacketEncoding PacketEncodingFromName(std::string_view name);

// The option set of a packet, rebuilt on every load from the metadata's attribute names.
struct PacketOptions {
  bool stand_alone = true;
  bool has_changes = false;
  bool has_field_defs = true;
  bool has_index_defs = false;
  bool has_record_data = true;
  bool operator==(const PacketOptions&) const = default;
};

// The sizes past which a packet counts as damaged or hostile, so that a small package cannot
// inflate to gigabytes: its text (a deciphered container or an unpacked table), its rows, and its
// rows times its columns (each cell takes memory even when empty). A load past them throws
// PacketError(kPackageTooLarge).
inline constexpr std::size_t kMaxPacketBytes = std::size_t{256} << 20;
inline constexpr std::int64_t kMaxPacketRows = 5'000'000;
inline constexpr std::int64_t kMaxPacketCells = 8'000'000;
inline constexpr char kPackageTooLarge[] = "paket postavki je prevelik ili oštećen";

class TXMLDataset {
 public:
  // `table` may be null; a load then fails with "Dataset not assigned".
  explicit TXMLDataset(MemTable* table = nullptr);

  TXMLDataset(const TXMLDataset&) = delete;
  TXMLDataset& operator=(const TXMLDataset&) = delete;

  // Reads the packet held in `bytes` (from its first byte to its end) into the table. Every
  // failure throws PacketError (or ConversionError for a value or number its type cannot take)
  // with the packet format's message; the table is then left as far as the load got. A packet
  // past the limits above is refused with kPackageTooLarge.
  void LoadPacketFromStream(std::string_view bytes);

  // The same for a packet file, which is memory-mapped and read in place.
  void LoadPacketFromFile(const std::filesystem::path& path);

  // Called at every step of a load (each tag search, element and row field) so that a window can
  // repaint. Empty means none.
  std::function<void()> process_messages;

  // The table a load fills (not owned); null until set.
  MemTable* DataSet() const { return table_; }
  void SetDataSet(MemTable* table) { table_ = table; }

  // Entity references in values carry no closing semicolon (true by default).
  bool IgnoreSemicolons() const { return ignore_semicolons_; }
  void SetIgnoreSemicolons(bool value) { ignore_semicolons_ = value; }

  // Row fields name their column by number (from 0) instead of by name. A version 2.2 settings
  // element sets it for this and later loads.
  bool FieldsByNumber() const { return fields_by_number_; }
  void SetFieldsByNumber(bool value) { fields_by_number_ = value; }

  // Key columns separated by ";": when not empty, a row whose key values equal an existing row's
  // updates that row instead of being appended. A version 2.2 settings element can set it.
  const std::string& UpdateByFieldNames() const { return update_by_field_names_; }
  void SetUpdateByFieldNames(std::string value) { update_by_field_names_ = std::move(value); }

  // The application's conversion settings, used for packets below version 2.2. A load works on
  // a copy, so a packet's own settings never outlive its load.
  const ConversionSettings& ApplicationSettings() const { return application_settings_; }
  void SetApplicationSettings(const ConversionSettings& settings) {
    application_settings_ = settings;
  }

  // What the last load read (UTF-8 where a text): the packet's name ("datapacket" attribute, or
  // "datapacket"), the declaration's version and encoding, the option set, the format version,
  // the packet's date and time and the "databasename".
  const std::string& PacketName() const { return packet_name_; }
  const std::string& XMLVersion() const { return xml_version_; }
  PacketEncoding Encoding() const { return encoding_; }
  const PacketOptions& Options() const { return options_; }
  double FormatVersion() const { return format_version_; }
  DateTimeValue PacketDate() const { return packet_date_; }
  const std::string& DatabaseName() const { return database_name_; }

 private:
  friend class PacketReader;

  MemTable* table_;
  bool ignore_semicolons_ = true;
  bool fields_by_number_ = false;
  std::string update_by_field_names_;
  ConversionSettings application_settings_;

  std::string packet_name_ = "datapacket";
  std::string xml_version_ = "1.0";
  PacketEncoding encoding_ = PacketEncoding::kNone;
  PacketOptions options_;
  double format_version_ = 0;
  DateTimeValue packet_date_;
  std::string database_name_;
};

}  // namespace kalvo

#endif  // KALVO_SETTINGS_PACKET_LOADER_H_
