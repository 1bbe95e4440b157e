#include "settings/package_loader.h"

#include <zip.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>

#include "common/errors.h"
#include "settings/cipher_file.h"

namespace kalvo {
namespace {

constexpr std::array<SettingsTableRow, 7> kTableRows{{
    {"template.mem", &SettingsTables::kbmTemplate, &SettingsTables::xmlTemplate, "Postavke 2"},
    {"dtypes.mem", &SettingsTables::kbmDtypes, &SettingsTables::xmlDtypes, "Postavke 3"},
    {"avars.mem", &SettingsTables::kbmAvars, &SettingsTables::xmlAvars, "Postavke 4"},
    {"checks.mem", &SettingsTables::kbmChecks, &SettingsTables::xmlChecks, "Postavke 5"},
    {"meta.mem", &SettingsTables::kbmMeta, &SettingsTables::xmlMeta, "Postavke 7"},
    {"lineitem.mem", &SettingsTables::kbmLineItem, &SettingsTables::xmlLineItem, "Postavke 8"},
    {"remove.mem", &SettingsTables::kbmRemove, &SettingsTables::xmlRemove, "Postavke 9"},
}};

constexpr char kInvalidStream[] = "Invalid Stream";
constexpr char kNotDeciphered[] =
    " (paket postavki nije dešifriran: pogrešan ključ PackageKey ili oštećen paket)";

// Best effort: zeroes a buffer that held plain settings before it is released. Copies made on the
// way (a string that grew, the parsers' own buffers, memory paged out) are not reached.
void WipeMemory(std::string& bytes) {
  volatile char* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
  bytes.clear();
  bytes.shrink_to_fit();
}

// Lets every loader of `tables` hand the message loop to `observer` while it is in scope.
class ProcessMessagesHook {
 public:
  ProcessMessagesHook(SettingsTables& tables, LoadObserver& observer) : tables_(tables) {
    Set([&observer] { observer.ProcessMessages(); });
  }
  ~ProcessMessagesHook() { Set(nullptr); }
  ProcessMessagesHook(const ProcessMessagesHook&) = delete;
  ProcessMessagesHook& operator=(const ProcessMessagesHook&) = delete;

 private:
  void Set(const std::function<void()>& hook) {
    tables_.XMLDataset1.process_messages = hook;
    for (const SettingsTableRow& row : kTableRows) (tables_.*row.loader).process_messages = hook;
  }
  SettingsTables& tables_;
};

struct ZipDeleter {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileDeleter {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string ZipErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

std::span<const SettingsTableRow> SettingsTableRows() { return kTableRows; }

PackageLoadResult LoadSettingsPackage(std::string_view key, const std::filesystem::path& package,
                                      SettingsTables& tables, LoadObserver& observer) {
  if (tables.loaded()) return {};
  observer.ShowStatus("Postavke 1");
  ProcessMessagesHook hook(tables, observer);

  try {
    // The plain container is as long as the file, less its trailer.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(package, ec);
    if (!ec && size > kMaxPacketBytes + 16) throw PacketError(kPackageTooLarge);
    std::string plain = DecipherFileToMemory(key, package);
    observer.AppendLogText(".", kLogBlack);
    try {
      tables.XMLDataset1.LoadPacketFromStream(plain);
    } catch (const PacketError& e) {
      WipeMemory(plain);
      // Bytes that do not even begin like a packet: the key is not the package's (it is a
      // setting) or the file is damaged. Say so after the loader's own message.
      if (std::string_view(e.what()) == kInvalidStream) {
        throw PacketError(std::string(kInvalidStream) + kNotDeciphered);
      }
      throw;
    } catch (...) {
      WipeMemory(plain);
      throw;
    }
    WipeMemory(plain);
  } catch (const std::exception& e) {
    // A container that failed half-way may be open: close it so that the package counts as not
    // loaded and a later call tries again.
    tables.Clear();
    observer.AppendLogText(std::string("Greška") + e.what(), kLogDarkRed);
    observer.EnableControls(true);
    return {false, e.what()};
  }

  try {
    ContainerTable container = tables.Container();
    for (const SettingsTableRow& row : kTableRows) {
      if (!container.Locate(row.filename)) continue;
      LoadTableFromArchive(tables.*row.loader, container.content());
      observer.ShowStatus(std::string(row.status));
    }
  } catch (...) {
    // Not caught here: the error reaches the caller's general report. Nothing half-loaded may
    // count as loaded afterwards.
    tables.Clear();
    observer.EnableControls(true);
    throw;
  }

  observer.AppendLogText("OK", kLogBlack);
  return {};
}

void LoadTableFromArchive(TXMLDataset& loader, std::string_view archive) {
  std::string member = ExtractArchive(archive);
  try {
    loader.LoadPacketFromStream(member);
  } catch (...) {
    WipeMemory(member);
    throw;
  }
  WipeMemory(member);
}

std::string ExtractArchive(std::string_view archive) {
  zip_error_t error;
  zip_error_init(&error);
  // The source only reads the caller's bytes; it never frees them.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (source == nullptr) {
    throw PacketError("Arhiva postavki nije ispravna: " + ZipErrorText(&error));
  }
  std::unique_ptr<zip_t, ZipDeleter> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (zip == nullptr) {
    zip_source_free(source);
    throw PacketError("Arhiva postavki nije ispravna: " + ZipErrorText(&error));
  }
  zip_error_fini(&error);

  zip_int64_t index = zip_name_locate(zip.get(), kArchiveMember, ZIP_FL_ENC_RAW);
  if (index < 0) {
    throw PacketError(std::string("Arhiva postavki nema datoteku \"") + kArchiveMember + "\"");
  }
  std::unique_ptr<zip_file_t, ZipFileDeleter> file(
      zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
  if (file == nullptr) {
    throw PacketError(std::string("Datoteka \"") + kArchiveMember +
                      "\" arhive postavki ne može se otvoriti: " + zip_strerror(zip.get()));
  }
  zip_stat_t stat;
  if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kMaxPacketBytes) {
    throw PacketError(kPackageTooLarge);
  }
  std::string member;
  char buffer[65536];
  for (;;) {
    zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
    if (n < 0) {
      std::string reason = zip_file_strerror(file.get());
      WipeMemory(member);
      throw PacketError(std::string("Datoteka \"") + kArchiveMember +
                        "\" arhive postavki ne može se pročitati: " + reason);
    }
    if (n == 0) break;
    if (member.size() + static_cast<size_t>(n) > kMaxPacketBytes) {
      // The archive claims less than it inflates to.
      WipeMemory(member);
      throw PacketError(kPackageTooLarge);
    }
    member.append(buffer, static_cast<size_t>(n));
  }
  return member;
}

void WipeFile(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw IoError("Datoteka se ne može prebrisati: " + path.string());
  std::string filler;
  filler.reserve(100000);
  for (int i = 0; i < 10000; ++i) filler += "abcdefghij";
  for (int i = 0; i < 30; ++i) out.write(filler.data(), static_cast<std::streamsize>(filler.size()));
  out.close();
  if (!out) throw IoError("Datoteka se ne može prebrisati: " + path.string());
}

std::string TimeStampName(int day, int hour, int minute, int second, int millisecond) {
  char name[32];
  std::snprintf(name, sizeof name, "%02X%02X%02X%03X", static_cast<unsigned>(day + hour + 1),
                static_cast<unsigned>(minute + 1), static_cast<unsigned>(second + 1),
                static_cast<unsigned>(millisecond + 1));
  return name;
}

std::string TimeStampName() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return TimeStampName(local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(ms.count()));
}

}  // namespace kalvo
