"""Helpers of the end-to-end tests: the fake service with its control channel,
the program under test, and a user's view of it through the accessibility
tree (AT-SPI). Controls are found by accessible name and role; the pointer and
the keyboard act through the X server (xdotool), as a user's would."""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# On a busy machine the program can take longer than libatspi's 800 ms to
# answer a call (a press that rebuilds a screen answers once it is built);
# a program that hangs still fails its step's time limit.
Atspi.set_timeout(15000, 60000)

APP_NAME = "vuzo"
STEP_TIMEOUT = 15.0


def _qml_warning_pattern():
    """What a warning from our own QML looks like, as the C++ tests have it."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "qml-warning-pattern.txt")
    with open(path, encoding="utf-8") as lines:
        return re.compile(next(line.strip() for line in lines if line.strip() and not line.startswith("#")))


QML_WARNING = _qml_warning_pattern()

# Roles by their short names, as the tests spell them.
ROLES = {
    "button": Atspi.Role.PUSH_BUTTON,
    # A button that opens a menu: Qt 6.4 reports it as a plain push button,
    # later versions as a push button menu.
    "menu button": (Atspi.Role.PUSH_BUTTON_MENU, Atspi.Role.PUSH_BUTTON),
    "toggle": Atspi.Role.TOGGLE_BUTTON,
    "check": Atspi.Role.CHECK_BOX,
    "radio": Atspi.Role.RADIO_BUTTON,
    # A question's option: a radio button of a single choice, a check box of a multiple one.
    "option": (Atspi.Role.RADIO_BUTTON, Atspi.Role.CHECK_BOX),
    "text": Atspi.Role.TEXT,
    "entry": Atspi.Role.ENTRY,
    "label": Atspi.Role.LABEL,
    "heading": Atspi.Role.HEADING,
    "static": Atspi.Role.STATIC,
    "list item": Atspi.Role.LIST_ITEM,
    "menu item": Atspi.Role.MENU_ITEM,
    "page tab": Atspi.Role.PAGE_TAB,
    "tree item": Atspi.Role.TREE_ITEM,
    "dialog": Atspi.Role.DIALOG,
    "frame": Atspi.Role.FRAME,
    "window": Atspi.Role.WINDOW,
}


# The short names by role number, for reports.
ROLE_NAMES = {}
for _short, _roles in ROLES.items():
    for _role in (_roles if isinstance(_roles, tuple) else (_roles,)):
        ROLE_NAMES.setdefault(int(_role), _short)


class StepFailed(Exception):
    pass


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--fake-service", required=True)
    parser.add_argument("--output", required=True)
    return parser.parse_args()


class FakeService:
    """The fake service as a child process; faults are switched on its stdin.
    It listens on a port the system gives it (`port`), so that suites side by
    side on one machine never meet."""

    def __init__(self, program, output):
        self.log = open(os.path.join(output, "fake-service.log"), "w")
        self.process = subprocess.Popen(
            [program, "--port", "0", "--control"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True, bufsize=1)
        line = self.process.stdout.readline()
        found = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if not found:
            raise StepFailed("fake service did not start: %r" % line)
        self.port = int(found.group(1))

    def command(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        while True:
            reply = self.process.stdout.readline()
            if not reply:
                raise StepFailed("fake service ended")
            reply = reply.strip()
            # The service also announces the SMS codes it sends.
            if reply.startswith("SMS code:") or not reply:
                continue
            if reply.startswith("error:"):
                raise StepFailed("fake service refused %r: %s" % (line, reply))
            return reply

    def stop(self):
        end_process(self.process, 5)
        self.log.close()


def end_process(process, grace=10):
    """Ends a process started here: asked first, killed if it has not ended
    within `grace` seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def alive(pid):
    """Whether a process runs (an ended one waiting to be reaped does not)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def program_environment(home):
    """The environment of a program run on the settings folder `home`, on this
    session's X server and accessibility bus."""
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QTWEBENGINE_DISABLE_SANDBOX": "1",
    })
    return env


class Program:
    """One run of the program on a settings folder of its own."""

    def __init__(self, path, home, output, env_extra=None):
        env = program_environment(home)
        env.update(env_extra or {})
        self.log = open(os.path.join(output, "program.log"), "a")
        self.process = subprocess.Popen([path], env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        end_process(self.process)
        self.log.close()


# ---- the accessibility tree ------------------------------------------------

def _roles_of(role):
    """The AT-SPI roles a role name stands for, as a tuple."""
    found = ROLES[role] if isinstance(role, str) else role
    return found if isinstance(found, tuple) else (found,)


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == APP_NAME:
            return app
    return None


def toolkit_version():
    """The program's Qt version as a tuple of numbers, as it tells the bus."""
    version = wait_for(application, "the program on the accessibility bus").get_toolkit_version()
    return tuple(int(part) for part in re.findall(r"\d+", version)[:3])


def _states(acc):
    """The control's state set, or None when it went away meanwhile."""
    try:
        return acc.get_state_set()
    except Exception:
        return None


def _showing(acc):
    states = _states(acc)
    return states is not None and states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)


def walk(root=None, showing_only=True):
    """Every accessible below root (the program), depth first; web content is
    not entered: stems are checked elsewhere."""
    root = root or application()
    if root is None:
        return
    stack = [root]
    while stack:
        acc = stack.pop()
        try:
            role = acc.get_role()
            count = acc.get_child_count()
        except Exception:
            continue
        if showing_only and acc is not root and role not in (Atspi.Role.APPLICATION,) and not _showing(acc):
            continue
        yield acc
        if role in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.DOCUMENT_FRAME):
            continue
        children = []
        for i in range(count):
            try:
                child = acc.get_child_at_index(i)
            except Exception:
                child = None
            if child is not None:
                children.append(child)
        stack.extend(reversed(children))


def name_of(acc):
    try:
        return acc.get_name() or ""
    except Exception:
        return ""


def text_of(acc):
    """What the user reads on a control: its name, else its text."""
    return name_of(acc) or text_of_text(acc)


def text_of_text(acc):
    """The whole text a node holds (a heading's is its line and what follows)."""
    try:
        return Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc)) or ""
    except Exception:
        pass
    try:
        text = acc.get_text_iface()
        if text is not None:
            return text.get_text(0, text.get_character_count()) or ""
    except Exception:
        pass
    return ""


def find_all(name=None, role=None, contains=None, root=None):
    roles = _roles_of(role) if role else None
    found = []
    for acc in walk(root):
        try:
            if roles is not None and acc.get_role() not in roles:
                continue
        except Exception:
            continue
        text = text_of(acc)
        if name is not None and text != name:
            continue
        if contains is not None and contains not in text:
            continue
        found.append(acc)
    return found


def wait_for(predicate, what, timeout=STEP_TIMEOUT, poll=0.2):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed("timed out waiting for " + what)
        # The interval between two reads of the state, not a wait of its own:
        # the accessibility tree and the logs read here send no change signal.
        time.sleep(poll)


def find(name=None, role=None, contains=None, timeout=STEP_TIMEOUT, root=None):
    what = "%s %r" % (role or "control", name if name is not None else contains)
    return wait_for(lambda: (find_all(name, role, contains, root) or [None])[0], what, timeout)


def wait_text(text, timeout=STEP_TIMEOUT):
    return find(contains=text, timeout=timeout)


def wait_gone(name=None, role=None, contains=None, timeout=STEP_TIMEOUT):
    what = "%s %r to go" % (role or "control", name if name is not None else contains)
    wait_for(lambda: not find_all(name, role, contains), what, timeout)


def visible_texts():
    return [text_of(acc) for acc in walk() if text_of(acc)]


def extents(acc):
    comp = acc.get_component_iface()
    if comp is None:
        raise StepFailed("%r has no on-screen extents" % name_of(acc))
    rect = comp.get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


# ---- input, through the X server --------------------------------------------

def xdotool(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def stable_extents(acc, timeout=5.0):
    """The control's extents once an opening animation has ended."""
    last = extents(acc)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        time.sleep(0.15)
        now = extents(acc)
        if now == last:
            return now
        last = now
    return last


def click(acc, settle=0.3):
    x, y, w, h = stable_extents(acc)
    if w <= 0 or h <= 0:
        raise StepFailed("%r is not on screen" % name_of(acc))
    xdotool("mousemove", x + w // 2, y + h // 2)
    time.sleep(0.1)
    xdotool("click", "1")
    time.sleep(settle)


def scroll(acc, clicks=5, down=True):
    """Turns the mouse wheel over a control, as a user scrolls a panel to reach
    what is below its edge."""
    x, y, w, h = stable_extents(acc)
    xdotool("mousemove", x + w // 2, y + h // 2)
    time.sleep(0.1)
    for _ in range(clicks):
        xdotool("click", "5" if down else "4")
        time.sleep(0.05)
    time.sleep(0.4)


def _inside_window(acc):
    """Whether the control lies wholly inside the program's window, so that a
    click at its centre is not cut off by the window's edge."""
    try:
        x, y, w, h = extents(acc)
        for frame in find_all(role="frame") + find_all(role="dialog"):
            fx, fy, fw, fh = extents(frame)
            if fx <= x and fy <= y and x + w <= fx + fw and y + h <= fy + fh:
                return True
    except Exception:
        pass
    return False


def press(name=None, role="button", contains=None, timeout=STEP_TIMEOUT):
    """Clicks the centre of the control with this accessible name and role
    (the first one wholly inside the window)."""
    acc = wait_for(lambda: next((a for a in find_all(name, role, contains) if _enabled(a) and _inside_window(a)), None),
                   "enabled %s %r" % (role, name if name is not None else contains), timeout)
    click(acc)
    return acc


def _enabled(acc):
    states = _states(acc)
    return states is not None and (states.contains(Atspi.StateType.ENABLED) or states.contains(Atspi.StateType.SENSITIVE))


def key(*names, settle=0.3):
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.08)
    time.sleep(settle)


def focused_all():
    """Every shown node that says it has the keyboard focus."""
    found = []
    for acc in walk():
        states = _states(acc)
        if states is not None and states.contains(Atspi.StateType.FOCUSED):
            try:
                if acc.get_role() in (Atspi.Role.APPLICATION, Atspi.Role.FRAME, Atspi.Role.WINDOW):
                    continue
            except Exception:
                continue
            found.append(acc)
    return found


def focused():
    """The control that has the keyboard focus, or None. A web page counts as
    its document (what is inside is not walked); a page engine calls its
    document focused whenever nothing inside it is, so a control of ours
    that has the focus comes first."""
    nodes = focused_all()
    ours = [acc for acc in nodes if acc.get_role() not in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.DOCUMENT_FRAME)]
    return (ours or nodes or [None])[0]


def role_name(acc):
    try:
        return acc.get_role_name()
    except Exception:
        return "?"


def describe(acc):
    return "(nothing)" if acc is None else "%s %r" % (role_name(acc), text_of(acc))


# The program's own account of the keyboard focus (E2eFocusProbe.cpp), once
# a run has started it: faster than walking the tree, and it knows what the
# tree cannot (a web page's document says it is focused whatever is).
_focus_log = None


def probe_focus():
    """What has the keyboard focus as the program says, as a dict (kind,
    role, accessible, text, shown, warmup, web, ring), or None without a probe."""
    if not _focus_log:
        return None
    try:
        with open(_focus_log) as log:
            lines = [line for line in log.read().splitlines() if line.strip()]
    except OSError:
        return {"kind": "none"}
    return json.loads(lines[-1]) if lines else {"kind": "none"}


def describe_probe(focus):
    return "%s %r" % (focus.get("role") or focus.get("kind"), focus.get("accessible") or focus.get("text") or "")


PROBE_ROLES = {"option": ("radio", "check")}


def _probe_matches(focus, name, role, contains):
    if not focus or focus.get("kind") not in ("control", "item"):
        return False
    # The probe names a question's option by its own role.
    if role is not None and focus.get("role") not in PROBE_ROLES.get(role, (role,)):
        return False
    text = focus.get("accessible") or focus.get("text") or ""
    if name is not None and text != name:
        return False
    return contains is None or contains in text


def wait_focus(name=None, role=None, contains=None, timeout=STEP_TIMEOUT):
    """Waits until the focused control has that name (or holds that text) and role."""
    what = "%s %r" % (role or "control", name if name is not None else contains)
    if _focus_log:
        return wait_for(lambda: (lambda f: f if _probe_matches(f, name, role, contains) else None)(probe_focus()),
                        "the focus on %s (it is on %s)" % (what, describe_probe(probe_focus() or {})), timeout)
    roles = _roles_of(role) if role else None

    def matches():
        acc = focused()
        if acc is None:
            return None
        if roles is not None and acc.get_role() not in roles:
            return None
        text = text_of(acc)
        if name is not None and text != name:
            return None
        if contains is not None and contains not in text:
            return None
        return acc
    return wait_for(matches, "the focus on %s (it is on %s)" % (what, describe(focused())), timeout)


def _tab_probed(backwards=False):
    """Presses Tab (or Shift+Tab) and returns where the program says the focus
    went: once it has moved, or after two seconds where it stays (the only
    control there is)."""
    before = probe_focus()
    key("shift+Tab" if backwards else "Tab", settle=0)

    def moved():
        now = probe_focus()
        return now != before and now

    try:
        return wait_for(moved, "the focus to move", 2.0, poll=0.03)
    except StepFailed:
        # Nothing moved it in two seconds: it stays on the only control there is.
        return probe_focus()


def tab_until(matches, what, limit=40):
    """Presses Tab until the program says the focus is on what `matches` (a
    test of probe_focus()'s dict); fails after `limit` presses."""
    seen = []
    for _ in range(limit):
        focus = _tab_probed()
        seen.append(describe_probe(focus))
        if matches(focus):
            return focus
    raise StepFailed("Tab never reached %s; it went through %s" % (what, seen))


def tab_to(name=None, role=None, contains=None, limit=60, backwards=False):
    """Presses Tab (or Shift+Tab) until the focus is on that control; fails
    after `limit` presses."""
    seen = []
    for _ in range(limit):
        if _focus_log:
            focus = _tab_probed(backwards)
            seen.append(describe_probe(focus))
            if _probe_matches(focus, name, role, contains):
                return focus
            continue
        key("shift+Tab" if backwards else "Tab", settle=0.05)
        acc = wait_for(focused, "a focused control after Tab (last: %s)" % (seen[-1:] or "none"), 5)
        seen.append(describe(acc))
        text = text_of(acc)
        roles = _roles_of(role) if role else None
        if (roles is None or acc.get_role() in roles) and (name is None or text == name) \
                and (contains is None or contains in text):
            return acc
    raise StepFailed("Tab never reached %s %r; it went through %s" % (role or "control", name if name is not None else contains,
                                                                    seen))


def type_text(text, settle=0.3):
    xdotool("type", "--delay", "30", text)
    time.sleep(settle)


# ---- reports --------------------------------------------------------------

def dump_tree(path):
    with open(path, "w") as out:
        app = application()
        if app is None:
            out.write("(the program is not on the accessibility bus)\n")
            return

        def rec(acc, depth):
            try:
                role = acc.get_role_name()
                count = acc.get_child_count()
                showing = _showing(acc)
            except Exception:
                return
            if depth > 0 and not showing:
                return
            try:
                x, y, w, h = extents(acc)
                where = " @%d,%d %dx%d" % (x, y, w, h)
            except Exception:
                where = ""
            out.write("%s[%s] %r%s\n" % ("  " * depth, role, text_of(acc), where))
            if acc.get_role() in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.DOCUMENT_FRAME):
                return
            for i in range(count):
                child = acc.get_child_at_index(i)
                if child is not None:
                    rec(child, depth + 1)

        rec(app, 0)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Run:
    """A test run: numbered steps, and on failure the step's name, the texts on
    screen, the accessible tree and a screenshot in the output folder."""

    def __init__(self, title):
        self.args = parse_args()
        self.title = title
        shutil.rmtree(self.args.output, ignore_errors=True)
        os.makedirs(self.args.output, exist_ok=True)
        self.home = tempfile.mkdtemp(prefix="vuzo-e2e-home-")
        self.fake = None
        self.program = None
        self.step_name = "start"
        self.started = time.monotonic()
        # How far program.log has been looked through for QML warnings.
        self.log_checked = 0

    def step(self, name):
        self.check_program_log()
        self.step_name = name
        print("[%6.1fs] %s" % (time.monotonic() - self.started, name), flush=True)

    def check_program_log(self):
        """Fails the step that is ending when the program printed a warning
        from its QML meanwhile: a script error, a binding loop or a failed
        assignment is a fault the user meets, even when the step went on."""
        path = os.path.join(self.args.output, "program.log")
        if not os.path.exists(path):
            return
        with open(path, "rb") as log:
            log.seek(self.log_checked)
            text = log.read()
        # A line still being written is read again next time.
        complete = text[:text.rfind(b"\n") + 1]
        self.log_checked += len(complete)
        lines = complete.decode("utf-8", errors="replace").splitlines()
        warnings = [line for line in lines if QML_WARNING.search(line)]
        if warnings:
            raise StepFailed("the program printed QML warnings (program.log):\n    " + "\n    ".join(warnings))

    def start_fake_service(self):
        self.fake = FakeService(self.args.fake_service, self.args.output)
        return self.fake

    def start_program(self, env_extra=None):
        global _focus_log
        _focus_log = self.focus_log()
        if os.path.exists(_focus_log):
            os.remove(_focus_log)
        # The copy talks to this run's fake service, on the port it was given.
        if self.fake is None:
            raise StepFailed("the program was started before its fake service")
        if os.path.exists(self.message_log()):
            os.remove(self.message_log())
        env = {"VUZO_E2E_FOCUS_LOG": _focus_log, "VUZO_E2E_MESSAGE_LOG": self.message_log(),
               "VUZO_E2E_PORT": str(self.fake.port)}
        env.update(env_extra or {})
        self.program = Program(self.args.program, self.home, self.args.output, env)
        wait_for(application, "the program on the accessibility bus", 30)
        return self.program

    def focus_log(self):
        return os.path.join(self.args.output, "focus.log")

    def message_log(self):
        return os.path.join(self.args.output, "messages.log")

    def messages(self):
        """The messages the program has handed a screen reader (E2eMessageProbe.cpp), in turn."""
        try:
            with open(self.message_log(), encoding="utf-8") as log:
                return [line.strip() for line in log.read().splitlines() if line.strip()]
        except OSError:
            return []

    def wait_message(self, text, since=0, timeout=STEP_TIMEOUT):
        """Waits until the program hands a screen reader `text`, after the first `since`
        messages. Its banner may be gone by then: a notice stays two seconds."""
        wait_for(lambda: text in self.messages()[since:], "the message %r (after %r)" % (text, self.messages()[:since]),
                 timeout)

    def keyboard_focus(self):
        """What has the keyboard focus, as the program says (probe_focus)."""
        return probe_focus() or {"kind": "none"}

    def stop_program(self):
        if self.program:
            self.program.stop()
            wait_for(lambda: application() is None, "the program to leave the accessibility bus", 15)
            self.program = None

    def check(self, condition, message):
        if not condition:
            raise StepFailed(message)

    def report_failure(self, error):
        print("FAILED at step: %s" % self.step_name, flush=True)
        print("  %s" % error, flush=True)
        if not isinstance(error, StepFailed):
            traceback.print_exc()
        try:
            print("  texts on screen: %r" % visible_texts()[:80], flush=True)
            dump_tree(os.path.join(self.args.output, "tree.txt"))
            screenshot(os.path.join(self.args.output, "failure.png"))
            print("  tree and screenshot in %s" % self.args.output, flush=True)
        except Exception as dump_error:  # the report must not hide the failure
            print("  (could not dump the screen: %s)" % dump_error, flush=True)

    def main(self, body):
        code = 0
        try:
            body(self)
            # What it prints on its way out counts too.
            self.stop_program()
            self.check_program_log()
            print("PASSED %s in %.1fs" % (self.title, time.monotonic() - self.started), flush=True)
        except Exception as error:
            self.report_failure(error)
            code = 1
        finally:
            if self.program:
                self.program.stop()
            if self.fake:
                self.fake.stop()
            shutil.rmtree(self.home, ignore_errors=True)
        sys.exit(code)
