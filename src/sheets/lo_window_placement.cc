/*
 * Tests and repairs a top-level office window's place against the screens' work areas. PlacementOf
 * reads a window's area and maximised state, and ScreenWorkAreas lists the screens, falling back
 * to the toolkit's single work area. UsablePlacement decides whether a placement shows a cell on
 * one of those screens. RestorePlacement compares the window's current placement with an earlier
 * one and either re-maximises it, gives back its earlier size or area, or moves it to the middle
 * of the first screen.
 */
#include "sheets/lo_window_placement.h"

#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XToolkit2.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>

#include <algorithm>

namespace kalvo {

namespace css = ::com::sun::star;
using css::awt::Rectangle;
using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// Whether at least kSmallestUsableWindow x kSmallestUsableWindow of `window` is on `screen`.
bool MostlyOn(const Rectangle& window, const Rectangle& screen) {
  // Overlap of the two spans on each axis; it is negative when they do not meet. Example: a window
  // at X=-50 and 200 wide on a screen from 0 to 1920 overlaps by min(150, 1920) - max(-50, 0) =
  // 150, which is enough.
  const sal_Int32 width = std::min(window.X + window.Width, screen.X + screen.Width) -
                          std::max(window.X, screen.X);
  const sal_Int32 height = std::min(window.Y + window.Height, screen.Y + screen.Height) -
                           std::max(window.Y, screen.Y);
  return width >= kSmallestUsableWindow && height >= kSmallestUsableWindow;
}

bool SameSize(const Rectangle& a, const Rectangle& b) {
  return a.Width == b.Width && a.Height == b.Height;
}

// Three quarters of the first screen's work area, in its middle (800x600 without screens).
Rectangle MiddleOfFirstScreen(const std::vector<Rectangle>& screens) {
  // The fallback 1066x800 gives 799x600 after the three-quarter cut, at (133, 100).
  const Rectangle screen = screens.empty() ? Rectangle(0, 0, 1066, 800) : screens.front();
  // The size never drops below the usable minimum, even on a tiny screen. A 1920x1040 work area at
  // the origin yields 1440x780 at (240, 130).
  const sal_Int32 width = std::max<sal_Int32>(screen.Width * 3 / 4, kSmallestUsableWindow);
  const sal_Int32 height = std::max<sal_Int32>(screen.Height * 3 / 4, kSmallestUsableWindow);
  return Rectangle(screen.X + (screen.Width - width) / 2, screen.Y + (screen.Height - height) / 2,
                   width, height);
}

void Place(const Reference<css::awt::XWindow>& window, const Rectangle& area) {
  // POSSIZE applies position and size together.
  window->setPosSize(area.X, area.Y, area.Width, area.Height, css::awt::PosSize::POSSIZE);
}

}  // namespace

WindowPlacement PlacementOf(const Reference<css::awt::XWindow>& window) {
  WindowPlacement placement;
  placement.area = window->getPosSize();
  Reference<css::awt::XTopWindow2> top(window, UNO_QUERY);
  // A window without XTopWindow2 always counts as not maximised.
  placement.maximized = top.is() && top->getIsMaximized();
  return placement;
}

std::vector<Rectangle> ScreenWorkAreas(const Reference<css::uno::XComponentContext>& context) {
  std::vector<Rectangle> screens;
  try {
    Reference<css::container::XIndexAccess> displays(
        context->getServiceManager()->createInstanceWithContext("com.sun.star.awt.DisplayAccess",
                                                                context),
        UNO_QUERY);
    // A missing display service simply ends the loop with no screens.
    for (sal_Int32 i = 0; displays.is() && i < displays->getCount(); ++i) {
      Reference<css::beans::XPropertySet> display(displays->getByIndex(i), UNO_QUERY);
      Rectangle area;
      // Displays whose WorkArea cannot be read as a rectangle, or whose width is not positive, are
      // skipped.
      if (display.is() && (display->getPropertyValue("WorkArea") >>= area) && area.Width > 0) {
        screens.push_back(area);
      }
    }
  } catch (const css::uno::Exception&) {
    // A failure part-way through drops the displays already read, so the toolkit fallback below is
    // used instead of a partial list.
    screens.clear();
  }
  if (!screens.empty()) return screens;
  // Without a list of screens, the desktop's work area as the toolkit tells it.
  try {
    const Rectangle area = css::awt::Toolkit::create(context)->getWorkArea();
    // Unlike the display list, the toolkit's area must have both a positive width and a positive
    // height.
    if (area.Width > 0 && area.Height > 0) screens.push_back(area);
  } catch (const css::uno::Exception&) {
    // An office that cannot tell its screens: any place counts as on one.
  }
  return screens;
}

bool UsablePlacement(const WindowPlacement& placement, const std::vector<Rectangle>& screens) {
  // A maximised window fills a screen, so its stored area is not checked.
  if (placement.maximized) return true;
  const Rectangle& area = placement.area;
  if (area.Width < kSmallestUsableWindow || area.Height < kSmallestUsableWindow) return false;
  // With no known screens only the size matters. Otherwise one screen must hold at least a 100x100
  // piece of the window.
  return screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const Rectangle& s) {
           return MostlyOn(area, s);
         });
}

bool RestorePlacement(const Reference<css::awt::XWindow>& window, const WindowPlacement& earlier,
                      const std::vector<Rectangle>& screens) {
  const WindowPlacement now = PlacementOf(window);
  Reference<css::awt::XTopWindow2> top(window, UNO_QUERY);
  // First case: the window was maximised before and has lost it. A window without XTopWindow2
  // cannot be re-maximised and goes on to the last check instead.
  if (earlier.maximized && !now.maximized && top.is()) {
    top->setIsMaximized(true);
    return true;
  }
  // Second case: the earlier place was a usable normal window, and the window is now maximised or
  // has a different size. A window of the same size that has only moved is left as it is.
  if (!earlier.maximized && UsablePlacement(earlier, screens) &&
      (now.maximized || !SameSize(earlier.area, now.area))) {
    if (now.maximized && top.is()) top->setIsMaximized(false);
    // `now` still holds the state read before un-maximising. A window that was maximised therefore
    // always gets the whole earlier area, not only its size.
    if (!now.maximized && UsablePlacement(now, screens)) {
      // Only the size: placing it again would move the frame by its title bar.
      window->setPosSize(0, 0, earlier.area.Width, earlier.area.Height,
                         css::awt::PosSize::SIZE);
    } else {
      Place(window, earlier.area);
    }
    return true;
  }
  // Last case: the window has nothing to restore. It is left alone when it already shows a cell,
  // and otherwise centred on the first screen.
  if (UsablePlacement(now, screens)) return false;
  if (top.is() && now.maximized) top->setIsMaximized(false);
  Place(window, MiddleOfFirstScreen(screens));
  return true;
}

}  // namespace kalvo
