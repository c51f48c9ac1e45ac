"""The one harness of the window tests: each test script under tests/e2e imports it, and only it.

    SCRIPT.py TEST BUILD_DIR

A test starts its own X server (Xvfb picks a free display number), runs build/quordel or
build/quordel_window_probe in it, types with xdotool, reads the clipboard with xclip, takes
screenshots with ImageMagick's import and talks to the server itself through python3-xlib.
Every process is started and stopped by its id and every wait is bounded. Exit code 77 means
skipped.

BUILD and TIME_SCALE are read as harness.BUILD and harness.TIME_SCALE: main() sets them from the
command line.
"""

from harness import run
from harness.faults import ROWS, end_figure, ends_cleanly, outcome, print_table, row
from harness.flood import Flooder
from harness.managers import NO_MANAGER, desktop, start_manager
from harness.pastes import clipboard, paste_time, wait_clipboard
from harness.pictures import (LIGHT_CYAN, PALETTE, PALETTE_RGB, Image, dumped_page, geometry,
                              ink_mask, menu_page, scene_page, screenshot, stretched,
                              wait_for_screen)
from harness.programs import (SANITIZER_REPORT, STARTED, App, Child, Xvfb,
                              check_sanitizer_output, cpu_seconds, dialog_window, ended_within,
                              preload_environment, sanitizer_environment, stop_process,
                              time_exit)
from harness.run import HERE, SKIP, TMP, Failure, Skip, check, main, sanitizer_of, wait_until
from harness.screen import (END_STATES, GAMES, copied_at_menu, copy_at_menu, load_font,
                            placement_games, reach, refresh_time, row_text, screen_state,
                            settled_state, show_notation, start_program, wait_state)
from harness.xclient import (XClient, alt_on_mod3, drawn_text, drawn_text_mask,
                             send_delete_window)

LOST = "quordel: the connection to the display was lost"


def __getattr__(name):
    # Set only once main() has read the command line: read them where they are kept.
    if name in ("BUILD", "TIME_SCALE"):
        return getattr(run, name)
    raise AttributeError("module 'harness' has no attribute %r" % name)
