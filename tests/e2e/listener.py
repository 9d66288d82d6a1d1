"""A screen reader's client in small, run beside the program from its start.
Like a screen reader, it listens to what the program tells of its objects
and reads the screen from what it has kept: libatspi, in a client that runs
its event loop, keeps each object's states as it first read them and
changes them only as the events it hears say (as Orca does). A review
walks the tree the way Orca's flat review does, into what is both showing
and visible, and lists what it reads there.

Commands, one a line on standard input; each answer is one line of JSON:
  review NAME   what a review of the application NAME reads, in order:
                [role, name, text] for each object it passes"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Orca listens to these; the client hears them, and so keeps its states and
# children up to date from them.
EVENTS = ("object:state-changed", "object:children-changed", "object:property-change",
          "object:text-changed", "focus:", "window:")


def heard(event):
    pass


def showing_and_visible(acc):
    states = acc.get_state_set()
    return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)


def text_of(acc):
    """The whole text a node holds; none where it has no text (the bindings
    of some releases raise for that)."""
    try:
        return Atspi.Text.get_text(acc, 0, Atspi.Text.get_character_count(acc)) or ""
    except Exception:
        return ""


def application(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        candidate = desktop.get_child_at_index(i)
        if candidate is not None and candidate.get_name() == name:
            return candidate
    return None


def review(name):
    app = application(name)
    if app is None and hasattr(Atspi.Accessible, "clear_cache_single"):
        # Some releases keep the desktop's list of applications as it was
        # when the client joined: asked afresh, that list alone, not what
        # the client keeps of the program.
        Atspi.get_desktop(0).clear_cache_single()
        app = application(name)
    if app is None:
        return None
    read = []

    def visit(acc, top):
        try:
            if not top and not showing_and_visible(acc):
                return
            role = acc.get_role()
            read.append([acc.get_role_name(), acc.get_name() or "", text_of(acc)])
            if role in (Atspi.Role.DOCUMENT_WEB, Atspi.Role.DOCUMENT_FRAME):
                return
            children = [acc.get_child_at_index(i) for i in range(acc.get_child_count())]
        except GLib.Error:
            return
        for child in children:
            if child is not None:
                visit(child, False)

    visit(app, True)
    return read


def command(source, condition):
    line = sys.stdin.readline()
    if not line:
        Atspi.event_quit()
        return False
    verb, _, argument = line.strip().partition(" ")
    answer = review(argument) if verb == "review" else {"error": "unknown command %r" % verb}
    sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
    sys.stdout.flush()
    return True


def main():
    Atspi.set_timeout(15000, 60000)
    listener = Atspi.EventListener.new(heard)
    for event in EVENTS:
        listener.register(event)
    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
    sys.stdout.write("ready\n")
    sys.stdout.flush()
    Atspi.event_main()


if __name__ == "__main__":
    main()
