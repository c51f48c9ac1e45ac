"""A flood of CLIPBOARD requests, as fast as the X server takes them.

The flooder speaks the protocol itself over a socket of its own: its requests need no answer
from the server, so they go out with no library in between, and it counts the answers (the
owner's SelectionNotify events) straight from the bytes that come back."""

import re
import select
import socket
import struct
import time

from harness.run import Failure, check

CREATE_WINDOW, CONVERT_SELECTION = 1, 24
INPUT_ONLY = 2
SELECTION_NOTIFY = 31
EVENT_SIZE = 32


class Flooder:
    """A connection with a window of its own that asks for a selection again and again."""

    def __init__(self, display, selection, target, prop):
        number = re.match(r"^[^:]*:(\d+)", display)
        check(number, "display %r" % display)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X" + number.group(1))
        # Little-endian, protocol 11.0, no authorization (the tests' servers ask for none).
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        header = self.receive_exactly(8)
        check(header[0] == 1, "the server refused the raw connection")
        setup = self.receive_exactly(struct.unpack("<H", header[6:8])[0] * 4)
        id_base = struct.unpack("<I", setup[4:8])[0]
        vendor_length, _, _, formats = struct.unpack("<HHBB", setup[16:22])
        root_at = 32 + (vendor_length + 3) // 4 * 4 + 8 * formats
        root = struct.unpack("<I", setup[root_at:root_at + 4])[0]
        self.window = id_base
        self.sock.sendall(struct.pack("<BBHIIhhHHHHII", CREATE_WINDOW, 0, 8, self.window, root,
                                      0, 0, 1, 1, 0, INPUT_ONLY, 0, 0))
        self.request = struct.pack("<BxHIIIII", CONVERT_SELECTION, 6, self.window, selection,
                                   target, prop, 0)
        self.sent = self.answered = 0
        self.unread = b""
        self.lost = False
        self.deadline = 0

    def stop(self):
        """Ends a flood() that runs on another thread after its current burst."""
        self.deadline = 0

    def receive_exactly(self, size):
        data = b""
        while len(data) < size:
            chunk = self.sock.recv(size - len(data))
            if not chunk:
                raise Failure("the server closed the raw connection")
            data += chunk
        return data

    def count(self, data):
        """Counts the SelectionNotify among the events that came (each 32 bytes: only events
        and errors come back, no request of the flood has a reply)."""
        data = self.unread + data
        whole = len(data) - len(data) % EVENT_SIZE
        kinds = data[0:whole:EVENT_SIZE]
        self.answered += (kinds.count(SELECTION_NOTIFY) +
                          kinds.count(SELECTION_NOTIFY | 0x80))  # sent by another client
        self.unread = data[whole:]

    def read(self, timeout):
        """Reads what has come, waiting up to `timeout` seconds for the first byte."""
        while select.select([self.sock], [], [], timeout)[0]:
            data = self.sock.recv(1 << 20)
            if not data:
                self.lost = True
                return
            self.count(data)
            timeout = 0

    def flood(self, seconds, batch=1000, limit=None):
        """Sends requests for `seconds` (at most `limit` of them, or until stop()), reading the
        answers on the way; False when the connection was lost."""
        burst = self.request * batch
        self.deadline = time.monotonic() + seconds
        try:
            while (time.monotonic() < self.deadline and not self.lost and
                   (limit is None or self.sent < limit)):
                self.sock.sendall(burst)
                self.sent += batch
                self.read(0)
        except OSError:
            self.lost = True
        return not self.lost

    def wait_answers(self, limit):
        """Waits until every request has been answered; False when `limit` seconds passed
        first or the connection was lost."""
        deadline = time.monotonic() + limit
        try:
            while self.answered < self.sent and not self.lost:
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.read(min(left, 0.1))
        except OSError:
            self.lost = True
        return self.answered >= self.sent

    def close(self):
        self.sock.close()
