"""Pastes of the CLIPBOARD, as a user's program makes them (xclip)."""

import subprocess
import time

from harness.run import Failure, wait_until


def clipboard(x, target=None, timeout=5):
    """What a paste gives (None when it fails)."""
    result = subprocess.run(["xclip", "-selection", "clipboard", "-o"] +
                            (["-t", target] if target else []), env=x.env,
                            capture_output=True, timeout=timeout)
    return result.stdout.decode(errors="replace") if result.returncode == 0 else None


def wait_clipboard(x, expected, timeout=5):
    last = [None]

    def probe():
        last[0] = clipboard(x)
        return last[0] == expected
    try:
        wait_until(probe, timeout, "the clipboard")
    except Failure:
        raise Failure("clipboard holds %r, expected %r" % (last[0], expected))


def paste_time(x, text, limit):
    """Seconds until a paste gave `text` (None: not within `limit`)."""
    started = time.monotonic()
    while time.monotonic() - started < limit:
        try:
            pasted = clipboard(x, timeout=max(0.1, limit - (time.monotonic() - started)))
        except subprocess.TimeoutExpired:
            return None
        if pasted == text:
            return time.monotonic() - started
        time.sleep(0.05)
    return None
