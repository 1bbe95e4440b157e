/*
 * Turns errno values and caught exceptions into Croatian texts for messages: a switch maps each
 * known error number, and CroatianErrorMessage picks the text by the exception's dynamic type.
 */
#include "common/system_error_text.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "common/errors.h"

namespace kalvo {

std::string SystemErrorText(int error_number) {
  switch (error_number) {
    case ENOENT: return "datoteka ili mapa ne postoji";
    case EACCES: return "nema prava pristupa";
    case EPERM: return "radnja nije dopuštena";
    case EEXIST: return "već postoji";
    case ENOTDIR: return "dio putanje nije mapa";
    case EISDIR: return "to je mapa";
    case ENOTEMPTY: return "mapa nije prazna";
    case ENOSPC: return "na disku nema mjesta";
    case EDQUOT: return "kvota diska je potrošena";
    case EROFS: return "datotečni sustav je samo za čitanje";
    case ENAMETOOLONG: return "naziv je predugačak";
    case ELOOP: return "previše poveznica ili poveznica koja se ne slijedi";
    case EXDEV: return "premještanje između različitih diskova nije moguće";
    // EBUSY and ETXTBSY share one text, as do EMFILE with ENFILE and ENXIO with ENODEV.
    case EBUSY: return "datoteka je zauzeta";
    case ETXTBSY: return "datoteka je zauzeta";
    case EMFILE:
    case ENFILE: return "previše otvorenih datoteka";
    case EIO: return "ulazno-izlazna greška";
    case EFBIG: return "datoteka je prevelika";
    case ENOMEM: return "nedovoljno memorije";
    case EINVAL: return "neispravan argument";
    case ENXIO:
    case ENODEV: return "uređaj ne postoji";
    case EAGAIN: return "sredstvo trenutno nije dostupno";
    case EINTR: return "prekinuto signalom";
    case ESTALE: return "mrežna datoteka više ne postoji";
    // Zero carries no error number to show; any unlisted number falls to the default with the
    // number itself, e.g. "sistemska greška 999".
    case 0: return "nepoznata greška";
    default: return "sistemska greška " + std::to_string(error_number);
  }
}

std::string CroatianErrorMessage(const std::exception& e) {
  // Checked first so that the program's own messages pass through unchanged.
  if (dynamic_cast<const Error*>(&e) != nullptr) return e.what();
  // filesystem_error derives from system_error, so it is tested before the next branch; otherwise
  // its paths would be lost.
  if (const auto* fs_error = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    std::string where = fs_error->path1().string();
    if (!fs_error->path2().empty()) where += ", " + fs_error->path2().string();
    return "greška datotečnog sustava (" + where + "): " +
           SystemErrorText(fs_error->code().value());
  }
  if (const auto* system_error = dynamic_cast<const std::system_error*>(&e)) {
    // Only the generic and system categories hold errno values; an error of another category keeps
    // its own what() text.
    if (system_error->code().category() == std::generic_category() ||
        system_error->code().category() == std::system_category()) {
      return "sistemska greška: " + SystemErrorText(system_error->code().value());
    }
  }
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "nedovoljno memorije";
  return e.what();
}

}  // namespace kalvo
