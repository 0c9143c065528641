#pragma once
// Layer surfaces: windows a Wayland compositor keeps on one monitor at
// margins from its corners, in a layer below or above the normal windows
// (the layer-shell protocol of wlroots compositors and KWin). The programs'
// layered windows become such surfaces where the session offers them.

namespace kivo::platform {

// Whether the Wayland compositor of the session (WAYLAND_DISPLAY) offers
// layer surfaces: asked of the compositor itself, on a connection of its
// own, before the toolkit connects. False without a Wayland session.
bool CompositorOffersLayerShell();

// Whether the toolkit's display is a Wayland one with layer surfaces, after
// it has started.
bool LayerShellInUse();

// Whether ordinary windows (dialogs) go where the program moves them. False
// on Wayland, where the compositor places every window that is not a layer
// surface by its own rules.
bool WindowsPlaceable();

}  // namespace kivo::platform
