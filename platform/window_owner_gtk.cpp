#include "platform/window_owner.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace kivo::platform {

void KeepAboveOwner(wxTopLevelWindow* window, wxTopLevelWindow* owner) {
  GtkWindow* gtkWindow = GTK_WINDOW(window->GetHandle());
  // Elsewhere the owner is a layer surface, which no window can belong to:
  // the compositor stacks the window as any other.
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(GTK_WIDGET(gtkWindow)))) return;
  gtk_window_set_transient_for(gtkWindow, GTK_WINDOW(owner->GetHandle()));
  // Managers (metacity, mutter) raise an ordinary window that belongs to
  // another only within its own layer: a dialog goes to its owner's.
  gtk_window_set_type_hint(gtkWindow, GDK_WINDOW_TYPE_HINT_DIALOG);
}

}  // namespace kivo::platform
