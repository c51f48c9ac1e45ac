// Which modifier bits Alt sets in a key's state: Mod1 on most keymaps, but a keymap may put Alt on
// any modifier, and Alt+F4 and Alt+Enter must follow it wherever they are read.
#pragma once

#include <X11/Xlib.h>

namespace quordel {

// The modifiers that hold a key of Alt_L or Alt_R in the server's mapping now; Mod1 for a keymap
// without Alt on any modifier.
unsigned read_alt_modifiers(Display* display);

}  // namespace quordel
