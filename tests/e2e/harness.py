# SPDX-License-Identifier: GPL-3.0-or-later
"""Drive the real quillary binary on a private Xvfb display.

Each test owns its own X server, so tests can run side by side.  Keys are
sent with xdotool (XTEST) after giving the target window the input focus:
there is no window manager, so nothing else would route them.
"""

import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay, error as xerror, protocol

DEFAULT_TIMEOUT = 10.0
POLL_INTERVAL = 0.05
TITLE_PREFIX = "Quillary - "
# A fresh note's only section is named after the clock: "hh:mm:ss dd.mm.yyyy".
STAMP = r"\d\d:\d\d:\d\d \d\d\.\d\d\.\d\d\d\d"


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    """Child pre-exec hook: if the test runner is killed (say on a ctest time-out),
    the X server and the program go with it rather than linger."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class HarnessTimeout(AssertionError):
    """A wait ran out; an AssertionError so unittest reports a failure."""


def quillary_binary(argv):
    """The binary under test: first command-line argument, else $QUILLARY_BIN."""
    path = argv[1] if len(argv) > 1 else os.environ.get("QUILLARY_BIN", "")
    if not path:
        raise SystemExit("usage: %s /path/to/quillary  (or set QUILLARY_BIN)" % argv[0])
    return os.path.abspath(path)


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, describe=None, what="condition"):
    """Poll predicate until it returns something truthy; return that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            detail = describe() if describe else ""
            raise HarnessTimeout("timed out after %.0f s waiting for %s\n%s" % (timeout, what, detail))
        time.sleep(POLL_INTERVAL)


def note_bytes(sections):
    """A .qlet file: per section its name, its lines, then the end marker; CR LF throughout."""
    out = []
    for name, lines in sections:
        out.append(name)
        out.extend(lines)
        out.append("% ====")
    return "".join(line + "\r\n" for line in out).encode("utf-8")


class XServer:
    """A private Xvfb plus one Xlib connection to inspect its windows."""

    def __init__(self, window_manager=False):
        self.proc = None
        self.wm_proc = None
        self.window_manager = window_manager
        self.display_name = None
        self.xdisplay = None

    def start(self, timeout=DEFAULT_TIMEOUT):
        read_end, write_end = os.pipe()
        try:
            # -displayfd lets Xvfb pick a free display and tell us once it is ready.
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + timeout
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(left, 0))
                if not ready:
                    raise HarnessTimeout("Xvfb did not report a display within %.0f s" % timeout)
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise HarnessTimeout("Xvfb exited before reporting a display (code %s)" % self.proc.poll())
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        self.display_name = ":" + number.decode().strip()
        self.xdisplay = xdisplay.Display(self.display_name)
        if self.window_manager:
            self._start_window_manager(timeout)
        return self

    def _start_window_manager(self, timeout):
        """Openbox, and wait until it manages windows: it owns WM_S0 as soon as it
        takes the screen, but names its theme on the root window only once the
        theme is loaded, which on a busy machine can take seconds; a window
        mapped in between waits unmanaged."""
        self.wm_proc = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=_die_with_parent)
        selection = self._atom("WM_S0")
        root = self.xdisplay.screen().root
        wait_for(lambda: (self.xdisplay.get_selection_owner(selection) != X.NONE
                          and self._property(root, "_OB_THEME") is not None), timeout,
                 lambda: "openbox exited with %s" % self.wm_proc.poll(), "the window manager")

    def stop(self):
        if self.wm_proc is not None:
            self.wm_proc.kill()
            self.wm_proc.wait()
            self.wm_proc = None
        if self.xdisplay is not None:
            try:
                self.xdisplay.close()
            except Exception:
                pass
            self.xdisplay = None
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- environment and xdotool -------------------------------------------

    def env(self, extra=None):
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER"):
            env.pop(name, None)
        env["DISPLAY"] = self.display_name
        env["QT_QPA_PLATFORM"] = "xcb"
        if extra:
            env.update(extra)
        return env

    def xdotool(self, *args, timeout=DEFAULT_TIMEOUT):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=timeout, text=True)
        return result

    # --- windows -----------------------------------------------------------

    def _atom(self, name):
        return self.xdisplay.intern_atom(name)

    def _window(self, wid):
        return self.xdisplay.create_resource_object("window", wid)

    def _property(self, window, name, kind=X.AnyPropertyType):
        reply = window.get_full_property(self._atom(name), kind)
        return reply.value if reply is not None else None

    def title(self, wid):
        """The window's _NET_WM_NAME (falling back to WM_NAME); None if it is gone."""
        try:
            window = self._window(wid)
            value = self._property(window, "_NET_WM_NAME", self._atom("UTF8_STRING"))
            if value is None:
                value = self._property(window, "WM_NAME")
        except xerror.XError:
            return None
        if value is None:
            return ""
        return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

    def window_info(self, wid):
        """pid, title, mapped, window type and transient-for of one window, or None."""
        try:
            window = self._window(wid)
            attributes = window.get_attributes()
            pid = self._property(window, "_NET_WM_PID", Xatom.CARDINAL)
            types = self._property(window, "_NET_WM_WINDOW_TYPE", Xatom.ATOM)
            transient = self._property(window, "WM_TRANSIENT_FOR", Xatom.WINDOW)
            type_names = [self.xdisplay.get_atom_name(t) for t in (types or [])]
        except xerror.XError:
            return None
        title = self.title(wid)
        if title is None:
            return None
        return {
            "wid": wid,
            "pid": int(pid[0]) if pid is not None and len(pid) else None,
            "title": title,
            "mapped": attributes.map_state == X.IsViewable,
            "types": type_names,
            "transient": bool(transient is not None and len(transient) and transient[0]),
            # Qt marks message boxes and dialogs so; the main window is a plain NORMAL one.
            "dialog": "_NET_WM_WINDOW_TYPE_DIALOG" in type_names,
        }

    def _client_windows(self):
        """Client windows: straight under the root, or inside a window manager's frames."""
        clients = []
        for child in self.xdisplay.screen().root.query_tree().children:
            clients.append(child)
            if self.window_manager:
                try:
                    clients.extend(child.query_tree().children)
                except xerror.XError:
                    pass
        return clients

    def top_levels(self, pid=None, mapped_only=True):
        """Top-level client windows, with their properties."""
        infos = []
        for child in self._client_windows():
            info = self.window_info(child.id)
            if info is None:
                continue
            if mapped_only and not info["mapped"]:
                continue
            if pid is not None and info["pid"] != pid:
                continue
            infos.append(info)
        return infos

    def describe_windows(self):
        lines = ["top-level windows on %s:" % self.display_name]
        try:
            for info in self.top_levels(mapped_only=False):
                lines.append("  0x%08x pid=%s %s %s%s %r" % (
                    info["wid"], info["pid"], "mapped  " if info["mapped"] else "unmapped",
                    ",".join(t.replace("_NET_WM_WINDOW_TYPE_", "") for t in info["types"]) or "-",
                    " transient" if info["transient"] else "", info["title"]))
        except Exception as problem:  # diagnostics must never hide the real failure
            lines.append("  (could not list windows: %s)" % problem)
        return "\n".join(lines)

    def focus(self, wid, timeout=DEFAULT_TIMEOUT):
        """Give wid the X input focus and wait until the server reports it."""
        result = self.xdotool("windowfocus", "--sync", wid, timeout=timeout)
        if result.returncode != 0:
            raise HarnessTimeout("xdotool windowfocus 0x%x failed: %s\n%s"
                                 % (wid, result.stderr.strip(), self.describe_windows()))

    def client_geometry(self, wid):
        """(x, y, width, height) of a client window's own area on the screen."""
        window = self._window(wid)
        size = window.get_geometry()
        place = self.xdisplay.screen().root.translate_coords(window, 0, 0)
        return place.x, place.y, size.width, size.height

    def frame_geometry(self, wid):
        """(x, y, width, height) of the frame a window manager drew around wid."""
        x, y, width, height = self.client_geometry(wid)
        extents = self._property(self._window(wid), "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        left, right, top, bottom = extents if extents is not None and len(extents) == 4 else (0, 0, 0, 0)
        return x - left, y - top, width + left + right, height + top + bottom

    def wm_state(self, wid):
        """1 normal, 3 iconic (minimized), None before a window manager manages it."""
        value = self._property(self._window(wid), "WM_STATE")
        return int(value[0]) if value is not None and len(value) else None

    def net_wm_state(self, wid):
        """The names in the window's _NET_WM_STATE, as the window manager keeps them."""
        value = self._property(self._window(wid), "_NET_WM_STATE", Xatom.ATOM) or []
        return {self.xdisplay.get_atom_name(atom) for atom in value}

    def _send_to_root(self, wid, message, data):
        root = self.xdisplay.screen().root
        event = protocol.event.ClientMessage(window=self._window(wid), client_type=self._atom(message),
                                             data=(32, data + [0] * (5 - len(data))))
        root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.xdisplay.flush()

    def set_maximized(self, wid, on):
        """Ask the window manager to maximize (or restore) wid, as its title bar would."""
        self._send_to_root(wid, "_NET_WM_STATE", [1 if on else 0, self._atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                                  self._atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1])

    def iconify(self, wid):
        """Ask the window manager to minimize wid, as its title bar would."""
        self.xdotool("windowminimize", "--sync", wid)

    def send_delete_window(self, wid):
        """What a window manager sends when the user clicks the close button."""
        window = self._window(wid)
        event = protocol.event.ClientMessage(
            window=window, client_type=self._atom("WM_PROTOCOLS"),
            data=(32, [self._atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.xdisplay.flush()


class App:
    """One quillary process on an XServer."""

    def __init__(self, xserver, binary, args=(), cwd=None, env=None):
        self.xserver = xserver
        self.binary = binary
        self.args = list(args)
        self.cwd = cwd
        self.extra_env = env or {}
        self.proc = None
        self.main_wid = None
        self._logdir = None

    def start(self):
        self._logdir = tempfile.mkdtemp(prefix="quillary-e2e-log-")
        # Qt's own per-user settings (file dialog history) and the recovery
        # snapshots stay out of the real home.
        env = self.xserver.env(dict({"XDG_CONFIG_HOME": os.path.join(self._logdir, "config"),
                                     "XDG_STATE_HOME": os.path.join(self._logdir, "state"),
                                     "XDG_RUNTIME_DIR": self._logdir}, **self.extra_env))
        self._out = open(os.path.join(self._logdir, "output.txt"), "wb")
        self.proc = subprocess.Popen([self.binary] + self.args, cwd=self.cwd, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self._out,
                                     stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        return self

    @property
    def pid(self):
        return self.proc.pid

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def output(self):
        try:
            with open(os.path.join(self._logdir, "output.txt"), "rb") as log:
                return log.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def describe(self):
        state = "running" if self.alive() else "exited with %s" % (self.proc.poll() if self.proc else None)
        text = "quillary pid %s %s\n%s" % (self.proc.pid if self.proc else "-", state,
                                           self.xserver.describe_windows())
        output = self.output().strip()
        if output:
            text += "\nprogram output:\n" + output[-3000:]
        return text

    # --- windows -----------------------------------------------------------

    def windows(self):
        return self.xserver.top_levels(pid=self.pid)

    def wait_window(self, matches, what, timeout=DEFAULT_TIMEOUT):
        """A mapped window of this process for which matches(info) holds."""
        def found():
            for info in self.windows():
                if matches(info):
                    return info
            return None
        return wait_for(found, timeout, self.describe, what)

    def wait_main_window(self, timeout=DEFAULT_TIMEOUT, title_prefix=TITLE_PREFIX):
        """The main window: mapped, ours, not a dialog, title starting with the prefix."""
        info = self.wait_window(
            lambda i: not i["dialog"] and not i["transient"] and i["title"].startswith(title_prefix),
            "main window titled %r..." % title_prefix, timeout)
        self.main_wid = info["wid"]
        return self.main_wid

    def wait_dialog(self, title, timeout=DEFAULT_TIMEOUT):
        """A mapped box or dialog of this process with exactly this title."""
        info = self.wait_window(lambda i: i["dialog"] and i["title"] == title,
                                "a window titled %r" % title, timeout)
        return info["wid"]

    def answer_box(self, title, keys):
        """Answer the box titled title with keys and wait until that box is gone."""
        wid = self.wait_dialog(title)
        self.key(*keys, wid=wid)
        self.wait_gone(wid, "after %s" % " ".join(keys))
        return wid

    def wait_gone(self, wid, why="", timeout=DEFAULT_TIMEOUT):
        """Wait until window wid is no longer mapped (closed boxes are also destroyed)."""
        wait_for(lambda: wid not in [i["wid"] for i in self.windows()], timeout, self.describe,
                 "window 0x%x to close %s" % (wid, why))

    def title(self, wid=None):
        return self.xserver.title(wid if wid is not None else self.main_wid)

    def wait_title(self, predicate, what, wid=None, timeout=DEFAULT_TIMEOUT):
        """Poll the title until predicate(title) holds; return the title."""
        def check():
            title = self.title(wid)
            return (title,) if title is not None and predicate(title) else None
        return wait_for(check, timeout, lambda: "last title: %r\n%s" % (self.title(wid), self.describe()),
                        "title that %s" % what)[0]

    def wait_title_equal(self, expected, wid=None, timeout=DEFAULT_TIMEOUT):
        return self.wait_title(lambda t: t == expected, "equals %r" % expected, wid, timeout)

    def wait_title_match(self, pattern, wid=None, timeout=DEFAULT_TIMEOUT):
        regex = re.compile(pattern)
        return self.wait_title(lambda t: regex.fullmatch(t) is not None, "matches %r" % pattern, wid, timeout)

    # --- input -------------------------------------------------------------

    def focus(self, wid=None):
        self.xserver.focus(wid if wid is not None else self.main_wid)

    def type_text(self, text, wid=None):
        self.focus(wid)
        result = self.xserver.xdotool("type", "--delay", "20", text, timeout=DEFAULT_TIMEOUT + len(text))
        if result.returncode != 0:
            raise HarnessTimeout("xdotool type failed: %s" % result.stderr.strip())

    def key(self, *keys, wid=None):
        self.focus(wid)
        result = self.xserver.xdotool("key", "--delay", "50", *keys)
        if result.returncode != 0:
            raise HarnessTimeout("xdotool key %s failed: %s" % (" ".join(keys), result.stderr.strip()))

    def close_window(self, wid=None):
        self.xserver.send_delete_window(wid if wid is not None else self.main_wid)

    # --- process -----------------------------------------------------------

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessTimeout("quillary did not exit within %.0f s\n%s" % (timeout, self.describe()))

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self._logdir is not None:
            self._out.close()
            shutil.rmtree(self._logdir, ignore_errors=True)
            self._logdir = None


# Keys that answer a Qt message box: Return presses the default (Yes), the
# mnemonic picks No, Escape is Cancel.
YES = ("Return",)
NO = ("alt+n",)
CANCEL = ("Escape",)


class QuillaryTestCase:
    """Mixin for unittest.TestCase: a fresh X server and temp dir per test."""

    binary = None
    # Openbox runs on the test's X server when set.
    window_manager = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not cls.binary or not os.access(cls.binary, os.X_OK):
            raise AssertionError("quillary binary not found or not executable: %r" % cls.binary)

    def setUp(self):
        super().setUp()
        self.xserver = XServer(self.window_manager).start()
        self.addCleanup(self.xserver.stop)
        self.workdir = tempfile.mkdtemp(prefix="quillary-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, True)
        # The program keeps a settings file beside its executable; a private copy
        # keeps runs (and tests running side by side) from seeing each other's.
        bindir = tempfile.mkdtemp(prefix="quillary-e2e-bin-")
        self.addCleanup(shutil.rmtree, bindir, True)
        self.program = shutil.copy2(self.binary, os.path.join(bindir, os.path.basename(self.binary)))

    def launch(self, *args, cwd=None, env=None):
        """Start quillary; it is killed at clean-up if a test leaves it running."""
        app = App(self.xserver, self.program, args, cwd=cwd or self.workdir, env=env).start()
        self.addCleanup(app.stop)  # runs before the X server stops (cleanups are LIFO)
        return app

    @contextlib.contextmanager
    def running(self, *args, cwd=None, env=None):
        """launch() for one sub-case: the process is gone before the next one starts."""
        app = self.launch(*args, cwd=cwd, env=env)
        try:
            yield app
        finally:
            app.stop()

    def use_private_state_folder(self):
        """Give the program a state folder of the test's own: self.env for
        launch() names it, self.recovery is where snapshots go."""
        self.state = tempfile.mkdtemp(prefix="quillary-e2e-state-")
        self.addCleanup(shutil.rmtree, self.state, True)
        self.env = {"XDG_STATE_HOME": self.state}
        self.recovery = os.path.join(self.state, "quillary", "recovery")

    def path(self, name):
        return os.path.join(self.workdir, name)

    def write_bytes(self, name, data):
        with open(self.path(name), "wb") as handle:
            handle.write(data)

    def read_bytes(self, name):
        with open(self.path(name), "rb") as handle:
            return handle.read()


def main():
    """Run the calling module's tests; argv[1] (or $QUILLARY_BIN) names the binary."""
    import sys
    import unittest
    QuillaryTestCase.binary = quillary_binary(sys.argv)
    rest = sys.argv[2:] if len(sys.argv) > 1 else []
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest, verbosity=2)
