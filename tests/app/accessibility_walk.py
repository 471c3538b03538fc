#!/usr/bin/python3
"""Reads the running panel the way a screen reader does.

Starts the given executable on a private X server (Xvfb) and a private session bus with its own
accessibility bus (at-spi-bus-launcher from at-spi2-core), then walks the application's AT-SPI
tree from outside through pyatspi. Fails when an actionable control has no name, or when the
roles and names a screen reader relies on are missing.

Every process it starts, and anything those leave behind, is ended before it exits: it makes
itself the reaper of its descendants and ends whatever is still its child at the end.

The app's Homebrew stand-in plays cask upgrades that ask for the administrator password (its
"sudo" scenario), through a stand-in sudo that asks the app's askpass helper as sudo -A does,
so a step that presses a cask's Upgrade (and answers Homebrew's question) brings up the
password bar. The stand-in sudo comes first on PATH through the private HOME's login profile.

With --tray, a stand-in StatusNotifierWatcher (a tray host's registry) is on the bus before the
app starts, so the app goes to the tray: it is started as at login (--autostart), must register
its tray item and show nothing, and a second launch then asks it to open its panel.

Usage: accessibility_walk.py [--tray] [--expect FILE] [--dump] -- EXECUTABLE [ARGUMENTS...]
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36
# Seconds a pressed control's step waits for its expectations before pressing it again.
PRESS_AGAIN_AFTER = 5.0
LAUNCHER_PLACES = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir={folder}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
"""


WATCHER_INTROSPECTION = """<node>
<interface name="org.kde.StatusNotifierWatcher">
<method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
<method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
<property name="RegisteredStatusNotifierItems" type="as" access="read"/>
<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
<property name="ProtocolVersion" type="i" access="read"/>
</interface>
<interface name="org.freedesktop.DBus.Properties">
<method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>
<method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
</interface>
</node>
"""


# Stands in for sudo -A: asks the askpass helper once, as sudo does, and fails without an answer.
FAKE_SUDO = """#!/bin/sh
answer=$("$SUDO_ASKPASS" "[sudo] password for you: ") || exit 1
[ -n "$answer" ] || exit 1
exit 0
"""


class SessionError(Exception):
    pass


def x_server_accepts(number):
    """True when the X server of display `number` completes a client's connection setup, through
    the abstract socket or the socket file, as libxcb tries them."""
    # Little-endian, protocol 11.0, no authorization.
    request = b"l\0" + struct.pack("<HHHH", 11, 0, 0, 0) + b"\0\0"
    for address in ("\0/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number):
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
                connection.settimeout(5)
                connection.connect(address)
                connection.sendall(request)
                if connection.recv(1) == b"\1":
                    return True
        except OSError:
            continue
    return False


class PrivateDesktop:
    """An X server, a session bus and an accessibility bus of this run's own, in a temporary
    folder that also holds the app's HOME and XDG folders."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="cellarix-a11y-")
        self.processes = []
        self.env = {}
        self.x_server = None

    def path(self, name):
        return os.path.join(self.root, name)

    def start(self):
        for folder in ("home", "config", "data", "cache", "state", "brew", "bus", "bin"):
            os.mkdir(self.path(folder))
        with open(self.path("bin/sudo"), "w", encoding="utf-8") as file:
            file.write(FAKE_SUDO)
        os.chmod(self.path("bin/sudo"), 0o755)
        # The app runs brew with its login shell's environment, whose /etc/profile sets PATH
        # afresh: the stand-in sudo comes first through the profile, as a user's own tools do.
        for profile in (".profile", ".zprofile"):
            with open(os.path.join(self.path("home"), profile), "w", encoding="utf-8") as file:
                file.write('PATH="%s:$PATH"\nexport PATH\n' % self.path("bin"))
        os.mkdir(self.path("runtime"), 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_DATA_HOME": self.path("data"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_STATE_HOME": self.path("state"),
            "TMPDIR": self.root,
            "LC_ALL": "C.UTF-8",
        }
        self.env["DISPLAY"] = self._start_x_server()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_session_bus()
        self._start_accessibility_bus()

    def spawn(self, argv, extra_env=None, **options):
        env = dict(self.env)
        env.update(extra_env or {})
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def _start_x_server(self):
        if not shutil.which("Xvfb"):
            raise SessionError("Xvfb is not installed (Debian package xvfb)")
        read_end, write_end = os.pipe()
        # -noreset: by default the server starts over whenever its last client leaves, and a
        # client that connects in that moment is turned away. The accessibility bus launcher and
        # libatspi each connect only for a moment, just as the app connects, which the app did
        # not survive ("could not connect to display").
        with open(self.path("xvfb.log"), "wb") as log:
            self.x_server = self.spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                        "-noreset", "-screen", "0", "1280x1024x24"],
                                       pass_fds=(write_end,), stderr=log)
        os.close(write_end)
        number = self._read_line(read_end, "Xvfb")
        deadline = time.monotonic() + 20
        while not x_server_accepts(number):
            if self.x_server.poll() is not None or time.monotonic() > deadline:
                raise SessionError("Xvfb on :%s takes no clients; %s" % (number,
                                                                         self.x_server_state()))
            time.sleep(0.1)
        return ":" + number

    def x_server_state(self):
        """How the X server is doing, with the end of its output once it has exited."""
        code = self.x_server.poll()
        if code is None:
            return "the X server still runs"
        with open(self.path("xvfb.log"), "rb") as log:
            tail = log.read().decode(errors="replace").strip().splitlines()[-5:]
        return "the X server exited (%d): %s" % (code, " | ".join(tail))

    def _start_session_bus(self):
        if not shutil.which("dbus-daemon"):
            raise SessionError("dbus-daemon is not installed (Debian package dbus-daemon)")
        config = self.path("bus.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(BUS_CONFIG.format(folder=self.path("bus")))
        read_end, write_end = os.pipe()
        self.spawn(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                    "--print-address=%d" % write_end], pass_fds=(write_end,),
                   stderr=subprocess.DEVNULL)
        os.close(write_end)
        return self._read_line(read_end, "dbus-daemon")

    def start_watcher(self):
        self.spawn([sys.executable, os.path.abspath(__file__), "--serve-watcher",
                    self.path("tray-items")])
        self.wait_for_name("org.kde.StatusNotifierWatcher")

    def wait_for_name(self, name):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            probe = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:" + name], env=self.env, capture_output=True, text=True)
            if probe.returncode == 0 and "boolean true" in probe.stdout:
                return
            time.sleep(0.2)
        raise SessionError(name + " did not appear on the session bus")

    def _start_accessibility_bus(self):
        launcher = next((place for place in LAUNCHER_PLACES if os.access(place, os.X_OK)), None)
        if launcher is None:
            raise SessionError("at-spi-bus-launcher is not installed (Debian package at-spi2-core)")
        # Its bus daemon and the registry chatter on stderr; the app's own output is what matters.
        self.spawn([launcher, "--launch-immediately"], stderr=subprocess.DEVNULL)
        self.wait_for_name("org.a11y.Bus")

    @staticmethod
    def _read_line(descriptor, what):
        with os.fdopen(descriptor, "rb") as stream:
            line = stream.readline().decode().strip()
        if not line:
            raise SessionError(what + " did not start")
        return line

    def close(self):
        for process in reversed(self.processes):
            end_process(process.pid)
        # Anything the buses started for themselves (the accessibility bus daemon, the registry)
        # was handed to this process when its parent ended.
        for _ in range(50):
            children = child_processes()
            if not children:
                break
            for pid in children:
                end_process(pid)
        shutil.rmtree(self.root, ignore_errors=True)


def serve_watcher(record):
    """A StatusNotifierWatcher that takes every item, writes its name as a line to `record` and
    says a host is there (runs as its own process, started by --tray)."""
    import dbus
    import dbus.service
    from dbus.mainloop.glib import DBusGMainLoop
    from gi.repository import GLib

    DBusGMainLoop(set_as_default=True)
    interface = "org.kde.StatusNotifierWatcher"

    class Watcher(dbus.service.Object):
        items = []

        @dbus.service.method(interface, in_signature="s", sender_keyword="sender")
        def RegisterStatusNotifierItem(self, service, sender=None):
            self.items.append(sender if service.startswith("/") else service)
            with open(record, "a", encoding="utf-8") as file:
                file.write(self.items[-1] + "\n")

        @dbus.service.method(interface, in_signature="s")
        def RegisterStatusNotifierHost(self, service):
            pass

        def properties(self):
            return {"IsStatusNotifierHostRegistered": dbus.Boolean(True),
                    "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
                    "ProtocolVersion": dbus.Int32(0)}

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
        def Get(self, name, prop):
            return self.properties()[prop]

        @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
        def GetAll(self, name):
            return self.properties()

        # Qt reads the properties through an interface built from this description, which
        # dbus-python would give without them.
        @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
        def Introspect(self):
            return WATCHER_INTROSPECTION

    bus = dbus.SessionBus()
    watcher = Watcher(bus, "/StatusNotifierWatcher")
    name = dbus.service.BusName(interface, bus)
    GLib.MainLoop().run()
    return watcher, name


def child_processes():
    me = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, encoding="utf-8", errors="replace") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == me:
            found.append(int(entry))
    return found


def end_process(pid):
    """Sends SIGTERM, then SIGKILL after five seconds, and reaps the process."""
    for sig, wait in ((signal.SIGTERM, 5.0), (signal.SIGKILL, 5.0)):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            try:
                done, _ = os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                return
            if done:
                return
            time.sleep(0.05)


# Roles a user acts on: each needs a name a screen reader can speak.
def actionable_roles(pyatspi):
    return {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
            pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_ENTRY,
            pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_ITEM,
            pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_SPIN_BUTTON,
            pyatspi.ROLE_SLIDER, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST_ITEM}


class Node:
    def __init__(self, accessible, role, name, actions, showing, depth, parent_role, states=()):
        self.accessible = accessible
        self.states = set(states)
        self.role = role
        self.name = name
        self.actions = actions
        self.showing = showing
        self.depth = depth
        self.parent_role = parent_role

    def line(self):
        state = "" if self.showing else " (hidden)"
        if self.role in ("text", "password text"):
            state += " {%s}" % ", ".join(sorted(self.states))
        actions = " [%s]" % ", ".join(self.actions) if self.actions else ""
        return "%s%s %r%s%s" % ("  " * self.depth, self.role, self.name, actions, state)


def read_tree(pyatspi, accessible, depth=0, parent_role="", limit=4000):
    """The subtree below `accessible`, depth first, as plain records."""
    nodes = []
    stack = [(accessible, depth, parent_role)]
    while stack and len(nodes) < limit:
        node, level, parent = stack.pop()
        try:
            role = node.getRoleName()
            name = node.name or ""
            state_set = node.getState()
            showing = state_set.contains(pyatspi.STATE_SHOWING)
            states = [pyatspi.stateToString(state) for state in state_set.getStates()]
            actions = []
            try:
                action = node.queryAction()
                actions = [action.getName(i) for i in range(action.nActions)]
            except NotImplementedError:
                pass
            count = node.childCount
        except Exception as error:  # the app may change its tree while it is read
            nodes.append(Node(node, "(unreadable: %s)" % error, "", [], False, level, parent))
            continue
        nodes.append(Node(node, role, name, actions, showing, level, parent, states))
        children = []
        for index in range(count):
            try:
                child = node.getChildAtIndex(index)
            except Exception:
                continue
            if child is not None:
                children.append((child, level + 1, role))
        stack.extend(reversed(children))
    return nodes


def find_application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def missing_expectations(nodes, expected):
    """Each expected (role, name) pair that no showing node matches; a name ending in "*"
    matches by prefix, an "in" entry also names the parent's role, "states" lists states the node
    must have ("editable"), "hidden": true accepts a node that is not on screen."""
    missing = []
    for want in expected:
        def matches(node):
            if node.role != want["role"] or not (node.showing or want.get("hidden")):
                return False
            if "in" in want and node.parent_role != want["in"]:
                return False
            if not set(want.get("states", [])) <= node.states:
                return False
            return name_matches(node.name, want["name"])
        if not any(matches(node) for node in nodes):
            missing.append(want)
    return missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tray", action="store_true",
                        help="start with a tray, then open the panel by a second launch")
    parser.add_argument("--serve-watcher", metavar="FILE", help=argparse.SUPPRESS)
    parser.add_argument("--expect", help="JSON file: {\"steps\": [{\"press\": {role, name}, "
                        "\"expect\": [{role, name[, in][, hidden]}]}]}; each step presses a "
                        "control (if given), then waits for its expected nodes")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--dump", action="store_true", help="print the tree that was read")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if args.serve_watcher:
        serve_watcher(args.serve_watcher)
        return 0
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no executable given")
    steps = [{}]
    if args.expect:
        with open(args.expect, encoding="utf-8") as file:
            steps = json.load(file)["steps"]

    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    desktop = PrivateDesktop()
    try:
        desktop.start()
        return walk(desktop, command, steps, args)
    except SessionError as error:
        print("accessibility walk: " + str(error), file=sys.stderr)
        return 1
    finally:
        desktop.close()


def walk(desktop, command, steps, args):
    # pyatspi finds the accessibility bus through the session bus and display set here.
    os.environ.update({key: desktop.env[key] for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                                         "XDG_RUNTIME_DIR")})
    import pyatspi  # noqa: E402 (needs the environment above)
    from gi.repository import Atspi

    app_env = {"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
               "QT_QUICK_BACKEND": "software", "FAKEBREW_STATE": desktop.path("brew"),
               "FAKEBREW_SCENARIO": "sudo"}
    if args.tray:
        desktop.start_watcher()
    # With a tray, the first start is a login start (hidden in the tray); once it is up, a
    # second launch hands over to it and it opens its panel.
    app = desktop.spawn(command + ["--autostart"] if args.tray else command, app_env)
    if args.tray:
        deadline = time.monotonic() + args.timeout
        while not os.path.exists(desktop.path("tray-items")) \
                or find_application(pyatspi, app.pid) is None:
            if app.poll() is not None or time.monotonic() > deadline:
                print("accessibility walk: the app did not come up in the tray (%s)"
                      % desktop.x_server_state(), file=sys.stderr)
                return 1
            time.sleep(0.5)
        shown = [node for node in read_tree(pyatspi, find_application(pyatspi, app.pid))
                 if node.showing and node.role == "frame"]
        if shown:
            print("accessibility walk: the app showed its panel at a login start in the tray",
                  file=sys.stderr)
            return 1
        opener = desktop.spawn(command, app_env)
        try:
            code = opener.wait(timeout=args.timeout)
        except subprocess.TimeoutExpired:
            code = None
        if code != 0:
            print("accessibility walk: the second launch did not hand over (exit %s)" % code,
                  file=sys.stderr)
            return 1
    role_names = {Atspi.role_get_name(role) for role in actionable_roles(pyatspi)}
    failures = []
    for number, step in enumerate(steps, 1):
        if "press" in step:
            nodes, missing, failure, pressed = press_until(pyatspi, Atspi, app, step,
                                                           args.timeout)
            if not pressed:
                failures.append("step %d: %s" % (number, failure))
                break
        else:
            nodes, missing, failure = read_until(pyatspi, Atspi, app, step.get("expect", []),
                                                 args.timeout)
        if args.dump or missing or failure:
            print("== step %d" % number)
            print("\n".join(node.line() for node in nodes))
        if failure:
            if app.poll() is not None:
                failure += " (%s)" % desktop.x_server_state()
            failures.append("step %d: %s" % (number, failure))
            break
        for want in missing:
            where = " inside a %s" % want["in"] if "in" in want else ""
            state = "" if want.get("hidden") else "showing "
            having = " with %s" % ", ".join(want["states"]) if "states" in want else ""
            failures.append("step %d: no %s%s named %r%s%s"
                            % (number, state, want["role"], want["name"], where, having))
        for node in nodes:
            # A scroll bar is named by the view it scrolls (its parent) and never takes focus.
            actionable = node.role in role_names or (any(node.actions)
                                                     and node.role != "scroll bar")
            if actionable and node.showing and not node.name.strip():
                failures.append("step %d: a %s without a name (under a %s)"
                                % (number, node.role, node.parent_role))
        showing = sum(1 for node in nodes if node.showing)
        print("accessibility walk: step %d read %d nodes, %d showing" % (number, len(nodes),
                                                                          showing))
    for failure in failures:
        print("accessibility walk: " + failure, file=sys.stderr)
    return 1 if failures else 0


def read_until(pyatspi, Atspi, app, expected, timeout):
    """Reads the app's tree until every expectation holds or `timeout` seconds have passed.
    Returns the last tree read, the expectations it missed and a failure that ends the run."""
    deadline = time.monotonic() + timeout
    nodes, missing = [], expected
    while time.monotonic() < deadline:
        if app.poll() is not None:
            return nodes, missing, "the app exited (%d) before it could be read" % app.returncode
        found = find_application(pyatspi, app.pid)
        if found is not None:
            found.set_cache_mask(Atspi.Cache.NONE)
            nodes = read_tree(pyatspi, found)
            missing = missing_expectations(nodes, expected)
            if len(nodes) > 1 and not missing:
                return nodes, missing, None
        time.sleep(0.5)
    if not nodes:
        return nodes, missing, "the app never appeared on the accessibility bus"
    if len(nodes) <= 1:
        return nodes, missing, "the application node has no children"
    return nodes, missing, None


def press_until(pyatspi, Atspi, app, step, timeout):
    """Presses the step's control, then reads the tree until the step's expectations hold.

    Qt Quick in Qt 6.4 reports every control as enabled, so the walk cannot wait for a control
    to become enabled; a press that came while it was disabled (the Updates tab runs a check
    when it opens, and its Upgrade buttons wait for it) did nothing. So the control is pressed
    again every few seconds until the expectations hold or `timeout` seconds have passed.
    Returns what read_until returns and whether a press was done at all (else the failure says
    why not)."""
    deadline = time.monotonic() + timeout
    pressed = False
    while True:
        # A retry only presses a control that is still there: the first press may have taken
        # it away (a row that went once its command ended).
        wanted = step["press"]
        failure = press(pyatspi, Atspi, app, wanted,
                        max(deadline - time.monotonic(), 1.0) if not pressed else 1.0)
        if failure and not pressed:
            return [], [], failure, pressed
        pressed = True
        wait = min(PRESS_AGAIN_AFTER, max(deadline - time.monotonic(), 0.5))
        nodes, missing, failure = read_until(pyatspi, Atspi, app, step.get("expect", []), wait)
        if failure or not missing or time.monotonic() >= deadline:
            return nodes, missing, failure, pressed


def name_matches(name, wanted):
    """A wanted name ending in "*" matches by prefix."""
    return name.startswith(wanted[:-1]) if wanted.endswith("*") else name == wanted


def press(pyatspi, Atspi, app, want, timeout):
    """Does the Press action (a click) of the showing node with the wanted role and name. The
    tree is read afresh for each try: the panel may rebuild a node (a tab's title changes when
    the update count arrives) between two reads."""
    deadline = time.monotonic() + timeout
    failure = "no showing %s named %r to press" % (want["role"], want["name"])
    while time.monotonic() < deadline:
        found = find_application(pyatspi, app.pid)
        nodes = read_tree(pyatspi, found) if found is not None else []
        for node in nodes:
            if node.role != want["role"] or not name_matches(node.name, want["name"]) \
                    or not node.showing:
                continue
            if "Press" not in node.actions:
                return "the %s %r has no Press action" % (want["role"], node.name)
            try:
                if node.accessible.queryAction().doAction(node.actions.index("Press")):
                    return None
                failure = "the %s %r refused its Press action" % (want["role"], node.name)
            except Exception as error:
                failure = "could not press the %s %r: %r" % (want["role"], node.name, error)
            break
        time.sleep(0.5)
    return failure


if __name__ == "__main__":
    sys.exit(main())
