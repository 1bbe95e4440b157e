// The operating system's error numbers as short Croatian texts, so that no message of the
// programs shows the C library's English wording.
#ifndef KALVO_COMMON_SYSTEM_ERROR_TEXT_H_
#define KALVO_COMMON_SYSTEM_ERROR_TEXT_H_

#include <exception>
#include <string>

namespace kalvo {

// The Croatian text of `error_number` (an errno value), e.g. EACCES -> "nema prava pristupa";
// "sistemska greška <n>" for a number without a text of its own.
std::string SystemErrorText(int error_number);

// The message of `e` for people: our own errors' messages as they stand (they are Croatian), a
// file-system error as "greška datotečnog sustava (<path>): <SystemErrorText>", another system
// error as "sistemska greška: <SystemErrorText>", a failed allocation as "nedovoljno memorije",
// anything else as its own message.
std::string CroatianErrorMessage(const std::exception& e);

}  // namespace kalvo

#endif  // KALVO_COMMON_SYSTEM_ERROR_TEXT_H_
