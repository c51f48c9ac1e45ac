/*
 * Reads which of the eight modifier bits hold a key mapped to Alt_L or Alt_R, by matching each
 * keycode in the server's modifier map against its keysym row. Returns Mod1 when nothing matches
 * or the modifier map cannot be read.
 */
#include "window/alt_modifiers.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace quordel {

unsigned read_alt_modifiers(Display* display) {
  XModifierKeymap* modifiers = XGetModifierMapping(display);
  if (modifiers == nullptr) return Mod1Mask;
  int first = 0, last = 0, per_code = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* keysyms =
      XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &per_code);
  unsigned mask = 0;
  for (int modifier = 0; keysyms != nullptr && modifier < 8; ++modifier) {
    for (int i = 0; i < modifiers->max_keypermod; ++i) {
      const int code = modifiers->modifiermap[modifier * modifiers->max_keypermod + i];
      // Empty slots hold keycode 0, which is below the first keycode, so they are skipped here.
      if (code < first || code > last) continue;
      // Each keycode owns per_code keysyms: with first 8 and per_code 7, keycode 64 starts at
      // offset 392.
      const KeySym* row = keysyms + (code - first) * per_code;
      if (std::find(row, row + per_code, XK_Alt_L) != row + per_code ||
          std::find(row, row + per_code, XK_Alt_R) != row + per_code) {
        mask |= 1u << modifier;
      }
    }
  }
  if (keysyms != nullptr) XFree(keysyms);
  XFreeModifiermap(modifiers);
  return mask != 0 ? mask : Mod1Mask;
}

}  // namespace quordel
