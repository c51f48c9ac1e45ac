"""Window managers for the tests that need one: twm, which frames windows and knows no full-screen
state, and openbox, which knows it."""

import contextlib
import os
import shutil
import subprocess

from harness import run
from harness.programs import Xvfb, stop_process
from harness.run import Failure, Skip, check, wait_until
from harness.xclient import XClient

NO_MANAGER = "no manager"


def start_manager(x, name):
    """Starts the window manager `name` ("twm" or "openbox") on the server `x` and returns its
    process once it manages the screen (it redirects the root's children; openbox has also said
    who it is); None for NO_MANAGER. Skips when the manager is not installed."""
    if name == NO_MANAGER:
        return None
    if shutil.which(name) is None:
        raise Skip("%s is not installed" % name)
    if name == "twm":
        # Only the core font "fixed" is sure to be there; twm's own defaults need more fonts.
        config = os.path.join(run.TMP, "twmrc")
        with open(config, "w") as f:
            f.writelines('%s "fixed"\n' % font for font in (
                "TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"))
        argv = ["twm", "-f", config]
    else:
        argv = ["openbox", "--sm-disable"]
    wm = subprocess.Popen(argv, env=dict(x.env, LC_ALL="C"), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    client = XClient(x.display)
    try:
        def managing():
            check(wm.poll() is None, "%s ended at start" % name)
            if name == "openbox" and not client.has_property(client.root.id,
                                                            "_NET_SUPPORTING_WM_CHECK"):
                return False
            return client.redirect_taken()
        wait_until(managing, 10, name + " to manage the screen")
    except Failure:
        stop_process(wm)
        raise
    finally:
        client.close()
    return wm


@contextlib.contextmanager
def desktop(size, manager=NO_MANAGER):
    """An X server of `size` ("WxHxDEPTH") with the window manager `manager` on it and a client of
    the test's own: yields (server, client) and stops them all at the end, whatever happened."""
    x = Xvfb(size)
    client = wm = None
    try:
        client = XClient(x.display)
        wm = start_manager(x, manager)
        yield x, client
    finally:
        if wm:
            stop_process(wm)
        if client:
            client.close()
        x.stop()
