#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Windows and dialogs fit the screen they open on: on a laptop screen
// (1366×768, or 1920×1080 at 150 %) the sizes the layouts were drawn for run
// past its edge, and buttons there cannot be reached.
namespace screenfit {

// The largest outer size a window may take on a screen whose free area is
// `available`, the window manager's frame left out. Screens smaller than
// 1280×720 are below what the layouts are made for: no bound (an invalid
// size) there, so the windows keep their usual sizes.
QSize room(const QRect& screen, const QRect& available);

// Bounds the window's minimum size and its size (its size hint when it has
// not been sized yet) to room(); a window that fits is left as it is.
void fit(QWidget* window, const QRect& screen, const QRect& available);
// The same for the screen the window opens on.
void fit(QWidget* window);

} // namespace screenfit
