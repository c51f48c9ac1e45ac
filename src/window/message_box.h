// A small message box drawn with plain Xlib on a connection of its own, so that any thread may
// open one while the window's event loop goes on.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

namespace quordel {

enum class BoxButtons { ok, yes_no };

// Shows the box and waits for an answer: Yes (or OK) by its button, Y or Enter; No by its
// button, N, Escape or closing the box. Returns true for Yes/OK. Returns false at once when no
// display can be opened, or as soon as `give_up` turns true. Ctrl+Break (or Break) in the box
// calls `on_break` and returns false: the box holds the keyboard, so the program's window would
// never see the keys that end the program at once.
bool show_message_box(std::string_view title, std::string_view text, BoxButtons buttons,
                      const std::atomic<bool>* give_up = nullptr,
                      const std::function<void()>& on_break = {});

}  // namespace quordel
