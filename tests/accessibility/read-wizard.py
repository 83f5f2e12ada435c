#!/usr/bin/python3
"""Goes through the install wizard as a screen-reader user does, reading the
window through AT-SPI (the tree a screen reader reads), pressing its buttons
through their actions. On each page every button, field and check box must
have a name, the page must have its title as its name, and no two buttons
may share a name; after the installation the outcome must be readable, on the
page and as Finish's description, and the log's text must be reachable.

    read-wizard.py <program name>

Prints "ok: ..." or "FAILED: ..." lines and ends with status 1 on a failure.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program = sys.argv[1]
failures = 0


def check(condition, what):
    global failures
    print(("ok: " if condition else "FAILED: ") + what, flush=True)
    if not condition:
        failures += 1


def wait_for(find, what, seconds=60):
    # A program busy with a check answers no question of the bus: asked again.
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            found = find()
        except GLib.GError:
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    print("FAILED: " + what + " did not come", flush=True)
    sys.exit(1)


def children(node):
    try:
        count = node.childCount
    except Exception:
        return []
    found = []
    for i in range(count):
        try:
            found.append(node.getChildAtIndex(i))
        except Exception:
            pass  # gone meanwhile
    return found


def walk(node):
    yield node
    for child in children(node):
        if child is not None:
            yield from walk(child)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app is not None and app.name == program:
                return app
        except Exception:
            pass  # an application that does not answer
    return None


def top_window(role):
    app = application()
    if app is None:
        return None
    for window in children(app):
        if window is not None and window.getRoleName() == role and showing(window):
            return window
    return None


def wizard():
    return top_window("dialog") or top_window("frame")


def alert():
    return top_window("alert")


def button(window, name):
    for node in walk(window):
        if node.getRoleName() == "push button" and node.name == name and showing(node):
            return node
    return None


def key(name):
    # A button's action runs inside the bus's call, and a message window it
    # opens runs its own loop there, which answers the bus nothing until it
    # closes: the keys a player presses go through the window system instead.
    subprocess.run(["xdotool", "key", name], check=True)


def press_next(window):
    wait_for(lambda: button(window, "Next >"), 'the button "Next >"')
    key("alt+n")


def answer_yes(caption):
    # The message window carries its question; Yes is its default button.
    window = wait_for(alert, 'the message window "%s"' % caption)
    name = wait_for(lambda: window.name if window.name == caption else None, 'the name "%s"' % caption, 10)
    check(name == caption, '"%s": the message window is named by its title' % caption)
    check(button(window, "Yes") is not None and button(window, "No") is not None,
          '"%s": its buttons are named Yes and No' % caption)
    key("Return")
    wait_for(lambda: None if alert() else True, "the message window's end")


def page_panel(window):
    # The panel of the page shown: the named panel among the showing ones
    # that holds the page's controls (the wizard's own panels are unnamed).
    for node in walk(window):
        if node.getRoleName() == "panel" and node.name and showing(node):
            return node
    return None


def check_page(window, title):
    controls = [node for node in walk(window) if showing(node) and
                node.getRoleName() in ("push button", "text", "check box")]
    unnamed = [node.getRoleName() for node in controls if not node.name]
    check(not unnamed, "%s: every button, field and check box has a name%s" %
          (title, "" if not unnamed else " (unnamed: %s)" % ", ".join(unnamed)))
    names = [node.name for node in controls if node.getRoleName() == "push button"]
    check(len(names) == len(set(names)), "%s: no two buttons share a name (%s)" % (title, ", ".join(names)))
    panel = page_panel(window)
    check(panel is not None and panel.name == title,
          '%s: the page is named by its title (found "%s")' % (title, panel.name if panel else ""))
    return controls


def named(controls, role, name):
    return [node for node in controls if node.getRoleName() == role and node.name == name]


window = wait_for(wizard, "the wizard's window")
check_page(window, "Welcome to the KLEM Installation Wizard v1.3")
press_next(window)
wait_for(lambda: check_page(window, "KLEM is Copyright (c) 2019 DAWQ") if page_panel(window).name.startswith("KLEM is")
         else None, "the licence page")
press_next(window)


def directories_or_question():
    if alert():
        return "question"
    for node in walk(window):
        if node.getRoleName() == "text" and showing(node):
            return "directories"
    return None


# Without a Vulkan device (a virtual display) the system lacks Direct3D 11.
if wait_for(directories_or_question, "the directories page") == "question":
    answer_yes("D3D11 Unsupported")
wait_for(lambda: None if alert() else directories_or_question(), "the directories page")
controls = wait_for(lambda: check_page(window, "Sims 4 Directories"), "the directories page's controls")
check(len(named(controls, "text", "Sims 4 Installation Directory:")) == 1,
      "the game's field is named by its label")
check(len(named(controls, "text", "Sims 4 Documents Directory:")) == 1,
      "the documents' field is named by its label")
check(len(named(controls, "push button", "Choose the Sims 4 installation directory...")) == 1,
      "the game's Choose button says what it chooses")
boxes = [node for node in controls if node.getRoleName() == "check box"]
check(len(boxes) == 1 and boxes[0].description.startswith("Your Sims 4 configuration file"),
      "the check box is described by the text below it")
press_next(window)
answer_yes("Continue Installation?")

finish = wait_for(lambda: button(window, "Finish") if button(window, "Finish") and
                  button(window, "Finish").getState().contains(pyatspi.STATE_ENABLED) else None,
                  "the end of the installation")
outcome = "Installation complete. KLEM is installed."
labels = [node for node in walk(window) if node.getRoleName() == "label" and showing(node)]
check(any(node.name == outcome for node in labels), "the outcome is a line of text on the page")
check(finish.description == outcome, 'Finish is described by the outcome (found "%s")' % finish.description)
check(finish.getState().contains(pyatspi.STATE_FOCUSED), "the focus is on Finish")
# The page and the log's window are both named by the page's title; the log's
# window carries the log's text.
logs = [node for node in walk(window) if node.name == "Installation Log:" and node.getRoleName() != "label" and
        "Installation complete. Looks like everything worked ok." in node.description]
check(len(logs) == 1, "the log is named by its title and its text reaches a screen reader")
finish.queryAction().doAction(0)
sys.exit(1 if failures else 0)
