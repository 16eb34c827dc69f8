"""A private X server and the few things a person does in it: find a
window, give it the focus, type, press keys, click, copy, close, look."""

import ctypes
import os
import subprocess
import time


class Timeout(AssertionError):
    pass


def wait_for(condition, what, timeout=20.0):
    """Polls condition until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.02)


class XServer:
    """Xvfb on a display number of its own choosing (-displayfd), so tests
    never collide with another server on the machine."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    self.stop()
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def run(self, *args, timeout=20.0, text=True):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(args, env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=text, timeout=timeout)
        if result.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args, timeout=20.0):
        return self.run("xdotool", *args, timeout=timeout)

    def find_window(self, title, pid=None, timeout=20.0):
        """The id of the visible window with exactly this title."""
        pid_args = ["--pid", str(pid)] if pid is not None else []
        def search():
            try:
                out = self.xdotool("search", "--all", "--onlyvisible", *pid_args, "--name",
                                   f"^{title}$", timeout=timeout).split()
            except AssertionError:  # no window yet: xdotool says so with exit code 1
                return None
            return out[0] if out else None
        return wait_for(search, f"the window '{title}'", timeout)

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def type(self, text):
        self.xdotool("type", "--delay", "15", "--", text)

    def key(self, *keys, window=None):
        """Presses the keys; with a window, gives it the focus first, in the
        same xdotool run so that nothing comes between."""
        focus = ["windowfocus", "--sync", window] if window else []
        self.xdotool(*focus, "key", "--delay", "15", *keys)

    def geometry(self, window):
        """The window's position and size, as (x, y, width, height)."""
        values = dict(line.split("=") for line in
                      self.xdotool("getwindowgeometry", "--shell", window).split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def click(self, window, x, y):
        self.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def clipboard(self):
        return self.run("xclip", "-o", "-selection", "clipboard")

    def screenshot(self, window, path):
        self.run("import", "-window", window, str(path))

    def pixels(self, window):
        """The window's picture as rows of RGB bytes, top to bottom."""
        picture = self.run("import", "-window", window, "-depth", "8", "rgb:-", text=False)
        width = self.geometry(window)[2]
        return [picture[i:i + 3 * width] for i in range(0, len(picture), 3 * width)]

    def close_request(self, window):
        """What a window manager sends when the user clicks the close box."""
        _send_delete_window(self.display, int(window))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _send_delete_window(display, window):
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = xlib.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open display {display}")
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        xlib.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        xlib.XFlush(dpy)
    finally:
        xlib.XCloseDisplay(dpy)
