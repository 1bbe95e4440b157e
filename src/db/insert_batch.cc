// InsertBatch and WorkingDatabase::PrepareInserts: the run's two prepared insert statements.
#include <algorithm>

#include "common/errors.h"
#include "db/column_fit.h"
#include "db/firebird_api.h"
#include "db/insert_batch_impl.h"
#include "db/working_database.h"
#include "db/working_database_impl.h"

namespace kalvo {

using namespace Firebird;

namespace {

// Six placeholders, bound by index from vars_input: 0 VAR_ID, 1 VAR_NUM as text that the engine
// converts to NUMERIC(18,4), 2 GROUP_NODE, 3 GROUP_ID, 4 EXCELR, 5 EXCELC.
constexpr char kInsertVars[] =
    "insert into vars (var_id,var_num,group_node,group_id,excelr,excelc) values (?,?,?,?,?,?)";
// Eleven placeholders, bound by index from all_vars_input in the order listed; VAR_NUM and OUT_TXT
// of ALL_VARS are not in the list, so this insert gives them no value.
constexpr char kInsertAllVars[] =
    "insert into all_vars (var_id,group_node,group_id,datatype,excelfilev,excelsheet,excelr,"
    "excelc,var_txt,var_msg,is_dummy) values (?,?,?,?,?,?,?,?,?,?,?)";

// Widths of the CHAR columns, in characters.
constexpr unsigned kVarIdWidth = 100;
// These must match the CHAR widths in kSchemaStatements, because fitting uses them; a wider value
// here would hand the engine texts that the column cannot hold.
constexpr unsigned kGroupWidth = 20;
constexpr unsigned kDatatypeWidth = 30;
constexpr unsigned kExcelFileWidth = 10;
constexpr unsigned kExcelSheetWidth = 15;
constexpr unsigned kTextWidth = 255;
constexpr unsigned kDummyWidth = 1;
// The value text of VARS.VAR_NUM, converted by the engine; a longer text is no number anyway.
constexpr unsigned kNumberTextBytes = 1024;

// A UTF-8 parameter for a column of `width` Windows-1250 characters: up to 3 bytes each.
fb::InputMessage::Field TextField(unsigned width) { return {false, width * 3}; }
fb::InputMessage::Field IntField() { return {true, 0}; }

// Fits `text` to column `i` of `input` (CHAR(width)), noting any loss in `warning`.
void SetFitted(fb::InputMessage& input, unsigned i, const std::string& text, unsigned width,
               const std::string& var_id, const char* column, std::string* warning) {
  // The fitted text, not `text`, is what gets bound; a value cut to fit is noted in `warning` and
  // does not fail the row.
  FittedText fitted = FitToColumn(text, width);
  AppendFitWarning(fitted, var_id, column, width, warning);
  input.SetText(i, fitted.text);
}

}  // namespace

// The pointers are nulled after release so that Begin, InsertVar and InsertAllVar see a released
// batch and throw through ThrowGone; both Disconnect and ~InsertBatch call this.
void InsertBatch::Impl::ReleaseStatements() noexcept {
  fb::Release(vars);
  fb::Release(all_vars);
  vars = nullptr;
  all_vars = nullptr;
}

// Prepares in the open batch transaction when there is one, otherwise in a short transaction of
// its own that is committed at once; prepared statements stay usable after that transaction ends.
std::unique_ptr<InsertBatch> WorkingDatabase::PrepareInserts() {
  auto impl = std::make_unique<InsertBatch::Impl>();
  impl->database = this;
  fb::Status status;
  fb::Guard([&] {
    IAttachment* att = impl_->Require();
    ITransaction* transaction = impl_->batch_transaction;
    bool own = transaction == nullptr;
    if (own) transaction = fb::StartTransaction(status.get(), att);
    try {
      impl->vars = att->prepare(status.get(), transaction, 0, kInsertVars, kDialect, 0);
      impl->all_vars = att->prepare(status.get(), transaction, 0, kInsertAllVars, kDialect, 0);
      impl->vars_input = std::make_unique<fb::InputMessage>(
          status.get(), std::vector<fb::InputMessage::Field>{
                            TextField(kVarIdWidth), {false, kNumberTextBytes},
                            TextField(kGroupWidth), TextField(kGroupWidth), IntField(),
                            IntField()});
      impl->all_vars_input = std::make_unique<fb::InputMessage>(
          status.get(),
          std::vector<fb::InputMessage::Field>{
              TextField(kVarIdWidth), TextField(kGroupWidth), TextField(kGroupWidth),
              TextField(kDatatypeWidth), TextField(kExcelFileWidth), TextField(kExcelSheetWidth),
              IntField(), IntField(), TextField(kTextWidth), TextField(kTextWidth),
              TextField(kDummyWidth)});
      // Only a transaction started here is committed; an open batch transaction is left for
      // Commit.
      if (own) transaction->commit(status.get());
    } catch (...) {
      if (own) fb::RollbackQuietly(transaction);
      // Any statement already prepared is released; the input messages go with `impl`, and Guard
      // turns a rethrown FbException into DatabaseError.
      impl->ReleaseStatements();
      throw;
    }
  });
  // The batch is registered only after preparation succeeds, so a failed call leaves no pointer to
  // a destroyed impl; the database walks this list on Disconnect and on its destruction.
  impl_->batches.push_back(impl.get());
  return std::unique_ptr<InsertBatch>(new InsertBatch(std::move(impl)));
}

InsertBatch::InsertBatch(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Rolls back the database's one batch transaction, which every batch of that database shares, so
// uncommitted inserts are lost when any batch is destroyed.
InsertBatch::~InsertBatch() {
  Rollback();
  impl_->ReleaseStatements();
  if (WorkingDatabase* db = impl_->database) {
    auto& batches = db->impl_->batches;
    batches.erase(std::remove(batches.begin(), batches.end(), impl_.get()), batches.end());
  }
}

namespace {

[[noreturn]] void ThrowGone() {
  throw DatabaseError("Veza s radnom bazom je zatvorena; naredbe za upis više ne vrijede.");
}

}  // namespace

void InsertBatch::Begin() {
  WorkingDatabase* db = impl_->database;
  if (db == nullptr || impl_->vars == nullptr) ThrowGone();
  // There is one batch transaction per database, so a second Begin fails whichever batch opened
  // the first.
  if (db->impl_->batch_transaction != nullptr) {
    throw DatabaseError("Transakcija radne baze je već otvorena.");
  }
  fb::Status status;
  db->impl_->batch_transaction =
      fb::Guard([&] { return fb::StartTransaction(status.get(), db->impl_->Require()); });
}

void InsertBatch::Commit() {
  WorkingDatabase* db = impl_->database;
  if (db == nullptr || db->impl_->batch_transaction == nullptr) {
    throw DatabaseError("Transakcija radne baze nije otvorena.");
  }
  fb::Status status;
  fb::Guard([&] {
    db->impl_->batch_transaction->commit(status.get());  // releases it
    // The pointer is cleared only after commit succeeds; if commit throws, it stays set so that
    // Rollback or the destructor can still roll it back.
    db->impl_->batch_transaction = nullptr;
  });
}

// This is noexcept because the destructor calls it; when the database is gone there is nothing to
// roll back.
void InsertBatch::Rollback() noexcept {
  if (WorkingDatabase* db = impl_->database) fb::RollbackQuietly(db->impl_->batch_transaction);
}

bool InsertBatch::in_transaction() const {
  return impl_->database != nullptr && impl_->database->impl_->batch_transaction != nullptr;
}

bool InsertBatch::InsertVar(const VarsRow& row, std::string* message, std::string* warning) {
  WorkingDatabase* db = impl_->database;
  if (db == nullptr || impl_->vars == nullptr) ThrowGone();
  // The warning is cleared first so it holds only this row's notices.
  if (warning != nullptr) warning->clear();
  fb::InputMessage& input = *impl_->vars_input;
  SetFitted(input, 0, row.var_id, kVarIdWidth, row.var_id, "VAR_ID", warning);
  SetFitted(input, 2, row.group_node, kGroupWidth, row.var_id, "GROUP_NODE", warning);
  SetFitted(input, 3, row.group_id, kGroupWidth, row.var_id, "GROUP_ID", warning);
  input.SetInt(4, row.excelr);
  input.SetInt(5, row.excelc);
  // VAR_NUM is bound without fitting, since cutting a number changes its value; a text of 1500
  // bytes against kNumberTextBytes of 1024 fails the row, and nothing is executed.
  if (!input.SetText(1, row.var_num)) {
    if (message != nullptr) {
      *message = "Non query failed:DatabaseError : Vrijednost nije broj (predugačak tekst).";
    }
    return false;
  }
  try {
    fb::Status status;
    fb::Guard([&] {
      db->impl_->InTransaction(status.get(), [&](IAttachment*, ITransaction* transaction) {
        impl_->vars->execute(status.get(), transaction, input.metadata(), input.buffer(),
                             nullptr, nullptr);
      });
    });
    return true;
  } catch (const DatabaseError& e) {
    // Only DatabaseError is caught, because Guard converts the engine's exceptions; the message
    // follows the "Non query failed:" form.
    if (message != nullptr) *message = std::string("Non query failed:") + e.TypeName() + " : " +
                                       e.what();
    return false;
  }
}

// Unlike InsertVar, an engine failure here is thrown as DatabaseError rather than returned.
void InsertBatch::InsertAllVar(const AllVarsRow& row, std::string* warning) {
  WorkingDatabase* db = impl_->database;
  if (db == nullptr || impl_->all_vars == nullptr) ThrowGone();
  if (warning != nullptr) warning->clear();
  fb::InputMessage& input = *impl_->all_vars_input;
  const std::string& id = row.var_id;
  SetFitted(input, 0, row.var_id, kVarIdWidth, id, "VAR_ID", warning);
  SetFitted(input, 1, row.group_node, kGroupWidth, id, "GROUP_NODE", warning);
  SetFitted(input, 2, row.group_id, kGroupWidth, id, "GROUP_ID", warning);
  SetFitted(input, 3, row.datatype, kDatatypeWidth, id, "DATATYPE", warning);
  SetFitted(input, 4, row.excelfilev, kExcelFileWidth, id, "EXCELFILEV", warning);
  SetFitted(input, 5, row.excelsheet, kExcelSheetWidth, id, "EXCELSHEET", warning);
  input.SetInt(6, row.excelr);
  input.SetInt(7, row.excelc);
  SetFitted(input, 8, row.var_txt, kTextWidth, id, "VAR_TXT", warning);
  SetFitted(input, 9, row.var_msg, kTextWidth, id, "VAR_MSG", warning);
  SetFitted(input, 10, row.is_dummy, kDummyWidth, id, "IS_DUMMY", warning);
  fb::Status status;
  fb::Guard([&] {
    db->impl_->InTransaction(status.get(), [&](IAttachment*, ITransaction* transaction) {
      impl_->all_vars->execute(status.get(), transaction, input.metadata(), input.buffer(),
                               nullptr, nullptr);
    });
  });
}

}  // namespace kalvo
