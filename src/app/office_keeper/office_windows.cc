/*
 * Asks an office, reached by the name of its pipe, how many documents it holds and to end. Each
 * call obtains the remote desktop anew through RemoteDesktop(pipe_) and keeps nothing between
 * calls, so the two methods may be called in any order; a UNO exception or one of the core's
 * Errors becomes nullopt or false.
 */
#include "app/office_keeper/office_windows.h"

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include "common/errors.h"
#include "sheets/libre_office.h"
#include "sheets/office_connection.h"

namespace kalvo {

namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// A new connection for each question: a connection lost while the office ends needs no repair,
// and none is held open while the user works.
std::optional<int> OfficeWindows::DocumentCount() {
  try {
    Reference<css::frame::XFrames> frames =
        Reference<css::frame::XFramesSupplier>(RemoteDesktop(pipe_), UNO_QUERY_THROW)
            ->getFrames();
    int documents = 0;
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
      Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
      Reference<css::frame::XController> controller =
          frame.is() ? frame->getController() : nullptr;
      // A frame counts only when its controller has a model: with frame A showing a document, B
      // with a controller but no model, and C not a frame at all, the count is 1.
      if (controller.is() && controller->getModel().is()) ++documents;
    }
    return documents;
  } catch (const css::uno::Exception&) {
    return std::nullopt;
  } catch (const Error&) {
    return std::nullopt;
  }
}

bool OfficeWindows::Terminate() {
  try {
    // The desktop's own answer is returned, false when it declined to end.
    return RemoteDesktop(pipe_)->terminate();
  } catch (const css::uno::Exception&) {
    return false;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace kalvo
