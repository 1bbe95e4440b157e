/*
 * Thin helpers over the Firebird object interface that the database code builds on. The master
 * interface is fetched once, after the engine environment is prepared, and every other helper
 * reaches the engine through it. Attach and StartTransaction open an attachment and a transaction
 * with fixed parameter blocks; RollbackQuietly and DetachQuietly end them without throwing.
 * TextRows recasts a statement's output so each column reads back as text. InputMessage builds the
 * input buffer of INTEGER and VARCHAR parameters. Each of the two owns the metadata it built and
 * releases it on destruction.
 */
#include "db/firebird_api.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/engine_environment.h"
#include "text/trim.h"

namespace kalvo::fb {

using namespace Firebird;

namespace {

constexpr unsigned kUtf8CharSet = 4;
constexpr unsigned kTextLength = 128;  // bytes for a number, date or other value as text

// "2469.5000" -> "2469.5", "1.0000" -> "1".
std::string StripFractionZeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  std::size_t end = text.find_last_not_of('0');
  text.erase(end + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

IMaster* Master() {
  // A function-local static is initialised once even across threads; preparing first makes the
  // engine start with FIREBIRD already pointing at the private root.
  static IMaster* master = [] {
    PrepareDatabaseEngine();  // does nothing when main() has prepared it
    return fb_get_master_interface();
  }();
  return master;
}

std::string FormatStatus(IStatus* status) {
  std::vector<char> buffer(4096);
  Master()->getUtilInterface()->formatStatus(buffer.data(),
                                             static_cast<unsigned>(buffer.size()), status);
  std::string text(buffer.data());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

namespace {

// True when `status` holds an argument of `kind` with the value `code` in its error vector.
bool HasArgument(IStatus* status, intptr_t kind, intptr_t code) {
  // The vector is a run of kind-value pairs ended by isc_arg_end.
  const intptr_t* vector = status->getErrors();
  for (std::size_t i = 0; vector[i] != isc_arg_end;) {
    if (vector[i] == kind && vector[i + 1] == code) return true;
    // isc_arg_cstring carries a length and a pointer; every other argument one value.
    i += (vector[i] == isc_arg_cstring) ? 3 : 2;
  }
  return false;
}

// True when `status` carries the operating system's error `code`.
bool HasSystemError(IStatus* status, intptr_t code) {
  return HasArgument(status, isc_arg_unix, code);
}

}  // namespace

bool HasError(IStatus* status, long code) { return HasArgument(status, isc_arg_gds, code); }

std::string ErrorText(IStatus* status) {
  const std::string text = FormatStatus(status);
  // Disk full is checked first, so it wins over the generic I/O message below.
  if (HasSystemError(status, ENOSPC) || HasSystemError(status, EDQUOT)) {
    return "Nema dovoljno mjesta na disku za privremenu bazu podataka. " + text;
  }
  for (long code : {isc_io_error, isc_io_create_err, isc_io_open_err, isc_io_read_err,
                    isc_io_write_err, isc_io_access_err}) {
    if (HasError(status, code)) {
      return "Greška pri čitanju ili pisanju datoteke privremene baze podataka. " + text;
    }
  }
  return text;
}

FileNameLocale::FileNameLocale() {
  std::string codeset = nl_langinfo(CODESET);
  // Only a plain ASCII codeset (the C locale) is changed; any other locale is left as it is.
  if (codeset != "ANSI_X3.4-1968" && codeset != "ASCII") return;
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return;
  utf8_ = utf8;
  // uselocale changes only the calling thread, and the destructor puts its previous locale back;
  // if C.UTF-8 cannot be made, nothing changes and the destructor does nothing.
  previous_ = uselocale(utf8);
}

FileNameLocale::~FileNameLocale() {
  if (utf8_ == nullptr) return;
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(utf8_));
}

Status::Status() : wrapper_(Master()->getStatus()) {}
Status::~Status() { wrapper_.dispose(); }

IAttachment* Attach(ThrowStatusWrapper* status, const std::filesystem::path& path,
                    const std::string& password, bool no_forced_writes) {
  IXpbBuilder* dpb = Master()->getUtilInterface()->getXpbBuilder(status, IXpbBuilder::DPB,
                                                                  nullptr, 0);
  try {
    // Every attachment names the provider found by EngineProvider, so only the embedded engine
    // plugin is tried, and it asks for UTF8 so text arrives in UTF-8.
    dpb->insertString(status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(status, isc_dpb_password, password.c_str());
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    dpb->insertString(status, isc_dpb_config, ("Providers=" + EngineProvider()).c_str());
#ifdef isc_dpb_set_bind
    if (const std::string bind = LegacyTypeBind(); !bind.empty()) {
      dpb->insertString(status, isc_dpb_set_bind, bind.c_str());
    }
#endif
    // Forced writes are turned off only when the caller asks; otherwise the database's own setting
    // holds.
    if (no_forced_writes) dpb->insertInt(status, isc_dpb_force_write, 0);
    FileNameLocale file_names;
    IAttachment* attachment = Master()->getDispatcher()->attachDatabase(
        status, path.c_str(), dpb->getBufferLength(status), dpb->getBuffer(status));
    // The parameter block is disposed both here and in the catch, so an attach that throws leaks
    // nothing.
    dpb->dispose();
    return attachment;
  } catch (...) {
    dpb->dispose();
    throw;
  }
}

ITransaction* StartTransaction(ThrowStatusWrapper* status, IAttachment* attachment,
                               bool read_only) {
  // Read committed with record versions; nowait makes a lock conflict fail at once instead of
  // blocking.
  static const unsigned char kWrite[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                         isc_tpb_rec_version, isc_tpb_nowait};
  static const unsigned char kRead[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                        isc_tpb_rec_version, isc_tpb_nowait};
  return read_only ? attachment->startTransaction(status, sizeof(kRead), kRead)
                   : attachment->startTransaction(status, sizeof(kWrite), kWrite);
}

void Release(IReferenceCounted* object) noexcept {
  if (object != nullptr) object->release();
}

void RollbackQuietly(ITransaction*& transaction) noexcept {
  if (transaction == nullptr) return;
  CheckStatusWrapper status(Master()->getStatus());
  transaction->rollback(&status);
  // A successful rollback releases the interface itself, so it is released here only on failure.
  // Nulling the pointer makes a second call a no-op.
  if (status.getState() & IStatus::STATE_ERRORS) transaction->release();
  status.dispose();
  transaction = nullptr;
}

void DetachQuietly(IAttachment*& attachment) noexcept {
  if (attachment == nullptr) return;
  CheckStatusWrapper status(Master()->getStatus());
  attachment->detach(&status);
  if (status.getState() & IStatus::STATE_ERRORS) attachment->release();
  status.dispose();
  attachment = nullptr;
}

TextRows::TextRows(ThrowStatusWrapper* status, IStatement* statement) {
  IMessageMetadata* described = statement->getOutputMetadata(status);
  IMetadataBuilder* builder = nullptr;
  try {
    unsigned count = described->getCount(status);
    builder = described->getBuilder(status);
    std::vector<Kind> kinds(count);
    for (unsigned i = 0; i < count; ++i) {
      const char* alias = described->getAlias(status, i);
      const char* field = described->getField(status, i);
      // The alias wins, then the field name, else "", so expression columns without an alias still
      // get an entry.
      columns_.push_back(alias != nullptr && *alias != '\0' ? alias : (field ? field : ""));
      // The low bit only marks a nullable column; it is cleared to compare types and added back (+
      // 1) when recasting, so every column keeps a null flag.
      unsigned type = described->getType(status, i) & ~1u;
      int scale = described->getScale(status, i);
      switch (type) {
        case SQL_TEXT:
          kinds[i] = Kind::kChar;
          break;
        case SQL_VARYING:
          kinds[i] = Kind::kVarchar;
          break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
          kinds[i] = Kind::kDouble;
          builder->setType(status, i, SQL_DOUBLE + 1);
          builder->setLength(status, i, sizeof(double));
          builder->setScale(status, i, 0);
          break;
        case SQL_BLOB:
          kinds[i] = Kind::kBlob;
          break;
        default:
          // Integers with a negative scale are NUMERIC or DECIMAL values. They, and every other
          // type such as dates, are recast to VARCHAR(128) in UTF8, so the engine itself does the
          // conversion to text. NUMERIC(15,4) 2469.5 arrives as "2469.5000", and Value trims it to
          // "2469.5".
          kinds[i] = (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64) && scale < 0
                         ? Kind::kScaled
                         : Kind::kOther;
          builder->setType(status, i, SQL_VARYING + 1);
          builder->setLength(status, i, kTextLength);
          builder->setCharSet(status, i, kUtf8CharSet);
          builder->setScale(status, i, 0);
          break;
      }
    }
    // Builder and description are nulled once released, so the catch below releases only what is
    // still held.
    metadata_ = builder->getMetadata(status);
    builder->release();
    builder = nullptr;
    described->release();
    described = nullptr;
    // Offsets come from the recast metadata, not from the statement's own, because the recast
    // changes the field sizes.
    for (unsigned i = 0; i < count; ++i) {
      layout_.push_back({kinds[i], metadata_->getOffset(status, i),
                         metadata_->getNullOffset(status, i)});
    }
    buffer_.assign(metadata_->getMessageLength(status), 0);
  } catch (...) {
    Release(builder);
    Release(described);
    Release(metadata_);
    throw;
  }
}

TextRows::~TextRows() { Release(metadata_); }

std::optional<std::string> TextRows::Value(ThrowStatusWrapper* status, unsigned i,
                                           IAttachment* attachment, ITransaction* transaction) {
  const Column& column = layout_[i];
  const unsigned char* data = buffer_.data() + column.offset;
  std::int16_t is_null = 0;
  // The null flag is a 16-bit value; anything nonzero is SQL NULL.
  std::memcpy(&is_null, buffer_.data() + column.null_offset, sizeof(is_null));
  if (is_null != 0) return std::nullopt;
  switch (column.kind) {
    case Kind::kChar: {
      // CHAR comes padded with blanks to its full length, and those blanks are trimmed.
      unsigned length = metadata_->getLength(status, i);
      return std::string(
          TrimTrailingSpaces(std::string_view(reinterpret_cast<const char*>(data), length)));
    }
    case Kind::kDouble: {
      double value = 0;
      std::memcpy(&value, data, sizeof(value));
      char text[64];
      // Fifteen significant digits: 0.1 prints as "0.1", 1e20 as "1e+20".
      std::snprintf(text, sizeof(text), "%.15g", value);
      return std::string(text);
    }
    case Kind::kBlob: {
      ISC_QUAD id;
      std::memcpy(&id, data, sizeof(id));
      IBlob* blob = attachment->openBlob(status, transaction, &id, 0, nullptr);
      std::string text;
      char chunk[8192];
      unsigned got = 0;
      try {
        for (;;) {
          // RESULT_SEGMENT means a partial segment that filled the chunk, so it is appended and
          // reading continues; any other result, such as no more data, ends the loop.
          int result = blob->getSegment(status, sizeof(chunk), chunk, &got);
          if (result == IStatus::RESULT_OK || result == IStatus::RESULT_SEGMENT) {
            text.append(chunk, got);
          } else {
            break;
          }
        }
        // close releases the blob on success; the release below is needed only when something
        // throws first.
        blob->close(status);
      } catch (...) {
        blob->release();
        throw;
      }
      return text;
    }
    case Kind::kVarchar:
    case Kind::kScaled:
    case Kind::kOther: {
      std::uint16_t length = 0;
      // A VARCHAR field starts with its 16-bit byte length, followed by the bytes.
      std::memcpy(&length, data, sizeof(length));
      std::string text(reinterpret_cast<const char*>(data) + sizeof(length), length);
      return column.kind == Kind::kScaled ? StripFractionZeros(std::move(text)) : text;
    }
  }
  return std::nullopt;
}

InputMessage::InputMessage(ThrowStatusWrapper* status, const std::vector<Field>& fields) {
  IMetadataBuilder* builder =
      Master()->getMetadataBuilder(status, static_cast<unsigned>(fields.size()));
  try {
    for (unsigned i = 0; i < fields.size(); ++i) {
      if (fields[i].is_int) {
        // Integers become 32-bit INTEGER with scale 0; texts become VARCHAR of the field's
        // capacity in bytes, in UTF8.
        builder->setType(status, i, SQL_LONG + 1);
        builder->setLength(status, i, sizeof(std::int32_t));
        builder->setScale(status, i, 0);
      } else {
        builder->setType(status, i, SQL_VARYING + 1);
        builder->setLength(status, i, fields[i].capacity);
        builder->setCharSet(status, i, kUtf8CharSet);
      }
    }
    metadata_ = builder->getMetadata(status);
    builder->release();
    builder = nullptr;
    buffer_.assign(metadata_->getMessageLength(status), 0);
    for (unsigned i = 0; i < fields.size(); ++i) {
      fields_.push_back({fields[i].is_int ? 0u : fields[i].capacity,
                         metadata_->getOffset(status, i)});
      // Nothing is ever NULL: clear every null flag once.
      std::int16_t not_null = 0;
      std::memcpy(buffer_.data() + metadata_->getNullOffset(status, i), &not_null,
                  sizeof(not_null));
    }
  } catch (...) {
    Release(builder);
    Release(metadata_);
    throw;
  }
}

InputMessage::~InputMessage() { Release(metadata_); }

bool InputMessage::SetText(unsigned i, std::string_view text) {
  // Capacity is counted in bytes, not characters, so "čćž" takes 6 of them. A text that is too
  // long returns false and leaves the field as it was.
  if (text.size() > fields_[i].capacity) return false;
  std::uint16_t length = static_cast<std::uint16_t>(text.size());
  unsigned char* data = buffer_.data() + fields_[i].offset;
  std::memcpy(data, &length, sizeof(length));
  if (!text.empty()) std::memcpy(data + sizeof(length), text.data(), text.size());
  return true;
}

void InputMessage::SetInt(unsigned i, int value) {
  std::int32_t v = value;
  std::memcpy(buffer_.data() + fields_[i].offset, &v, sizeof(v));
}

}  // namespace kalvo::fb
