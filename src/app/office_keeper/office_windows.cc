#include "app/office_keeper/office_windows.h"

#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XFrame.hpp>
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

namespace {

// A new connection for each question: a connection lost while the office ends needs no repair,
// and none is held open while the user works.
Reference<css::frame::XDesktop2> Desktop(const std::string& pipe) {
  Reference<css::uno::XComponentContext> remote(
      css::bridge::UnoUrlResolver::create(LocalUnoContext(OfficeOptions{}))
          ->resolve(OUStr("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")),
      UNO_QUERY_THROW);
  return css::frame::Desktop::create(remote);
}

}  // namespace

std::optional<int> OfficeWindows::VisibleCount() {
  try {
    Reference<css::frame::XFrames> frames =
        Reference<css::frame::XFramesSupplier>(Desktop(pipe_), UNO_QUERY_THROW)->getFrames();
    int visible = 0;
    for (sal_Int32 i = 0; i < frames->getCount(); ++i) {
      Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
      Reference<css::awt::XWindow2> window(frame.is() ? frame->getContainerWindow() : nullptr,
                                           UNO_QUERY);
      if (window.is() && window->isVisible()) ++visible;
    }
    return visible;
  } catch (const css::uno::Exception&) {
    return std::nullopt;
  } catch (const Error&) {
    return std::nullopt;
  }
}

bool OfficeWindows::Terminate() {
  try {
    return Desktop(pipe_)->terminate();
  } catch (const css::uno::Exception&) {
    return false;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace kalvo
