// Making a settings package from a readable source folder: the seven settings tables as UTF-8
// CSV files (template.csv ... remove.csv) and every other file (templates, schemas) as it stands.
//
// A table's CSV begins with a header record whose cells are "name:datatype" or
// "name:datatype:size" (datatype one of the packet type names); every further record is a row.
// An empty field is an empty text in text and binary columns and null in the others. Values are
// written to the packet as Windows-1250; a character Windows-1250 cannot hold is an error.
#ifndef KALVO_TOOLS_PACKAGE_BUILDER_H_
#define KALVO_TOOLS_PACKAGE_BUILDER_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/packet_writer.h"

namespace kalvo {

// The source file name of a settings table's container row: "template.mem" -> "template.csv".
std::string CsvNameOfRow(std::string_view row_name);

// The packet of one table from its CSV text. Throws PacketError naming `source`, the record
// (the header is record 1) and the column for a bad header, a record with the wrong number of
// fields, a value its column type cannot take, a text longer than its column's size, or a
// character that Windows-1250 cannot hold.
std::string TablePacketFromCsv(std::string_view csv, std::string_view source,
                               const PacketStamp& stamp);

// The container packet of a source folder: first the settings tables found as CSV files, in
// loading order, each a ZIP archive with the one member "file.xxx"; then every other regular
// file under its own name, sorted by name. A "<table>.mem" file is taken as it stands only when
// there is no "<table>.csv" beside it. `notes` receives a line for each settings table that the
// folder lacks. Throws IoError for a missing folder, a subfolder or an unreadable file.
// Every packet is stamped with `stamp`; without it, with the current local time.
std::string ContainerPacketFromFolder(const std::filesystem::path& source,
                                      std::vector<std::string>* notes);
std::string ContainerPacketFromFolder(const std::filesystem::path& source,
                                      const PacketStamp& stamp, std::vector<std::string>* notes);

// ContainerPacketFromFolder, enciphered with `key` and written to `out` (replaced only once the
// whole package is ready). Without `fixed_time` the packets carry the current time and the
// chaining start is random; with it (seconds since 1970, SOURCE_DATE_EPOCH) they carry that time
// in UTC and the start derives from the contents, so the same source gives the same package.
void BuildPackage(const std::filesystem::path& source, const std::filesystem::path& out,
                  std::string_view key, std::vector<std::string>* notes,
                  std::optional<std::int64_t> fixed_time = std::nullopt);

}  // namespace kalvo

#endif  // KALVO_TOOLS_PACKAGE_BUILDER_H_
