// The error hierarchy of the core. Every error the core raises is one of these; the class name
// (TypeName) is what the run's messages show as the error's "type name".
#ifndef KALVO_COMMON_ERRORS_H_
#define KALVO_COMMON_ERRORS_H_

#include <exception>
#include <stdexcept>
#include <string>

namespace kalvo {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* TypeName() const { return "Error"; }
};

#define KALVO_DEFINE_ERROR(Name)                                   \
  class Name : public Error {                                      \
   public:                                                         \
    using Error::Error;                                            \
    const char* TypeName() const override { return #Name; }        \
  }

// Files and folders: missing, unreadable, unwritable.
KALVO_DEFINE_ERROR(IoError);
// A settings data packet or package that cannot be read.
KALVO_DEFINE_ERROR(PacketError);
// The working database.
KALVO_DEFINE_ERROR(DatabaseError);
// The spreadsheet application.
KALVO_DEFINE_ERROR(SpreadsheetError);
// A text that cannot become a value of the asked type.
KALVO_DEFINE_ERROR(ConversionError);

#undef KALVO_DEFINE_ERROR

// The type name of any exception: the class name for our own errors, "Exception" otherwise.
inline const char* ErrorTypeName(const std::exception& e) {
  if (auto* own = dynamic_cast<const Error*>(&e)) return own->TypeName();
  return "Exception";
}

}  // namespace kalvo

#endif  // KALVO_COMMON_ERRORS_H_
