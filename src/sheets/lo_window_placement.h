// Where a workbook's office window is on the screen, and keeping it usable: a window the office
// shows again (a later run reuses it) comes back with its earlier size and state, maximised
// stays maximised, and a window too small to show a cell or off every screen is put back on one.
// Internal to the LibreOffice backend.
#ifndef KALVO_SHEETS_LO_WINDOW_PLACEMENT_H_
#define KALVO_SHEETS_LO_WINDOW_PLACEMENT_H_

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <vector>

namespace kalvo {

// A window's place: its area (screen pixels) and whether it is maximised.
struct WindowPlacement {
  ::com::sun::star::awt::Rectangle area;
  bool maximized = false;
};

// The narrowest (and lowest) window that still shows a cell, in pixels.
inline constexpr int kSmallestUsableWindow = 100;

// The window's place as the office holds it (also while the window is hidden).
WindowPlacement PlacementOf(const ::com::sun::star::uno::Reference<::com::sun::star::awt::XWindow>&
                                window);

// The work areas of the office's screens; empty when the office does not tell them.
std::vector<::com::sun::star::awt::Rectangle> ScreenWorkAreas(
    const ::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext>& context);

// Whether `placement` shows a cell: maximised, or with at least kSmallestUsableWindow x
// kSmallestUsableWindow of it on one of `screens` (any place when `screens` is empty).
bool UsablePlacement(const WindowPlacement& placement,
                     const std::vector<::com::sun::star::awt::Rectangle>& screens);

// After the window was shown again: gives it back the state and size of `earlier` (its place
// before it was shown) when that was usable and the window has lost them; a window that is still
// not usable gets a place in the middle of the first screen (three quarters of its work area).
// Returns whether it changed the window.
bool RestorePlacement(
    const ::com::sun::star::uno::Reference<::com::sun::star::awt::XWindow>& window,
    const WindowPlacement& earlier, const std::vector<::com::sun::star::awt::Rectangle>& screens);

}  // namespace kalvo

#endif  // KALVO_SHEETS_LO_WINDOW_PLACEMENT_H_
