// Small helpers over Firebird's own C++ interface, shared by the working database's files.
// Internal to src/db.
#ifndef KALVO_DB_FIREBIRD_API_H_
#define KALVO_DB_FIREBIRD_API_H_

#include <firebird/Interface.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace kalvo::fb {

// The engine's master interface. The first call makes sure PrepareDatabaseEngine has run before
// the client library is touched.
Firebird::IMaster* Master();

// The engine's status text (all its lines, joined by "\n").
std::string FormatStatus(Firebird::IStatus* status);

// True when `status` holds the error code `code` anywhere in its error vector.
bool HasError(Firebird::IStatus* status, long code);

// The text of a DatabaseError for `status`: the engine's text, with a Croatian sentence before
// it when the engine could not read or write a file (a full disk above all).
std::string ErrorText(Firebird::IStatus* status);

// While it lives, the calling thread reads file names as UTF-8 when the program runs in the
// plain C locale (the engine converts file names from the locale's character set, and the C
// locale has no letters beyond ASCII). Any other locale is left as it is.
class FileNameLocale {
 public:
  // Switches the locale as above; the destructor restores the old one.
  FileNameLocale();
  ~FileNameLocale();
  FileNameLocale(const FileNameLocale&) = delete;
  FileNameLocale& operator=(const FileNameLocale&) = delete;

 private:
  void* utf8_ = nullptr;      // locale_t
  void* previous_ = nullptr;  // locale_t
};

// A status wrapper that throws Firebird::FbException; disposes its status when it goes.
class Status {
 public:
  // A fresh status of the engine's master interface.
  Status();
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }
  Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

 private:
  Firebird::ThrowStatusWrapper wrapper_;
};

// Runs `body`; a Firebird::FbException becomes DatabaseError with the engine's text.
template <typename Body>
auto Guard(Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const Firebird::FbException& e) {
    throw DatabaseError(ErrorText(e.getStatus()));
  }
}

// Attaches to an existing database file with user "SYSDBA", the connection character set UTF8
// and the embedded engine only. Throws FbException.
Firebird::IAttachment* Attach(Firebird::ThrowStatusWrapper* status,
                              const std::filesystem::path& path, const std::string& password,
                              bool no_forced_writes = false);

// Starts a read-committed transaction that does not wait for locks; a read-only one costs the
// engine no bookkeeping at its start and end.
Firebird::ITransaction* StartTransaction(Firebird::ThrowStatusWrapper* status,
                                         Firebird::IAttachment* attachment,
                                         bool read_only = false);

// Releases interfaces without throwing.
void Release(Firebird::IReferenceCounted* object) noexcept;
// Rolls back and releases.
void RollbackQuietly(Firebird::ITransaction*& transaction) noexcept;
// Detaches (or at least releases).
void DetachQuietly(Firebird::IAttachment*& attachment) noexcept;

// Reads the rows of a prepared statement as text (the reading rules of WorkingDatabase).
class TextRows {
 public:
  // Builds the output message from the statement's columns. Throws FbException.
  TextRows(Firebird::ThrowStatusWrapper* status, Firebird::IStatement* statement);
  ~TextRows();
  TextRows(const TextRows&) = delete;
  TextRows& operator=(const TextRows&) = delete;

  Firebird::IMessageMetadata* metadata() const { return metadata_; }
  unsigned char* buffer() { return buffer_.data(); }
  const std::vector<std::string>& columns() const { return columns_; }

  // The text of column `i` of the row now in the buffer; std::nullopt for NULL. Blob columns
  // are read through `attachment` and `transaction`.
  std::optional<std::string> Value(Firebird::ThrowStatusWrapper* status, unsigned i,
                                   Firebird::IAttachment* attachment,
                                   Firebird::ITransaction* transaction);

 private:
  enum class Kind { kChar, kVarchar, kDouble, kScaled, kBlob, kOther };
  struct Column {
    Kind kind;
    unsigned offset;
    unsigned null_offset;
  };
  Firebird::IMessageMetadata* metadata_ = nullptr;
  std::vector<Column> layout_;
  std::vector<std::string> columns_;
  std::vector<unsigned char> buffer_;
};

// An input message built with IMetadataBuilder: every field is either a UTF-8 VARCHAR of a fixed
// capacity in bytes or an INTEGER. Values are set before each execution; nothing is NULL.
class InputMessage {
 public:
  struct Field {
    bool is_int = false;
    unsigned capacity = 1;  // bytes, for a text field
  };
  // Throws FbException.
  InputMessage(Firebird::ThrowStatusWrapper* status, const std::vector<Field>& fields);
  ~InputMessage();
  InputMessage(const InputMessage&) = delete;
  InputMessage& operator=(const InputMessage&) = delete;

  // Sets text field `i`; false (and nothing set) when the text is longer than its capacity.
  bool SetText(unsigned i, std::string_view text);
  void SetInt(unsigned i, int value);
  unsigned capacity(unsigned i) const { return fields_[i].capacity; }

  Firebird::IMessageMetadata* metadata() const { return metadata_; }
  unsigned char* buffer() { return buffer_.data(); }

 private:
  struct Slot {
    unsigned capacity;
    unsigned offset;
  };
  Firebird::IMessageMetadata* metadata_ = nullptr;
  std::vector<Slot> fields_;
  std::vector<unsigned char> buffer_;
};

}  // namespace kalvo::fb

#endif  // KALVO_DB_FIREBIRD_API_H_
