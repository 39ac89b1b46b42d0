#!/usr/bin/python3
"""The program as a screen reader meets it: its accessible tree read over AT-SPI, keys typed
through the accessibility registry, on the private X server and session bus it is started in
(tests/support/on-display.sh, dbus-run-session).

    AccessibilityOverAtspi.py PROGRAM
"""
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import wave

import pyatspi

TAB, RETURN, RIGHT, ESCAPE = 0xFF09, 0xFF0D, 0xFF53, 0xFF1B
ALT_KEYCODE = 64  # the left Alt key of the X server's standard keyboard
TIMEOUT = 60  # s; the sanitised build starts slowly on a busy machine

# Each window's Tab stops in reading order, by what a screen reader reads for them (a drop-down
# list by its description, since its name is its value). The playlist is no stop until enabled.
MAIN_WINDOW = ["Show Picture Viewer", "Drive", "Folders", "Files", "Save", "Load", "clear playlist",
               "Add to PlayList", "Add All Files", "PLAY", "Repeat", "Shuffle", "Enable PlayList",
               "TIPS", "Seek", "Play", "Stop", "Mute", "Volume", "STOP", "A to B", "Advanced"]
TIP_WINDOW = ["OK", "Next Tip", "Previous Tip", "Show Tips at Startup"]
PASSWORD_WINDOW = ["Password"]
# A group of option buttons is one stop, at the selected one.
ADVANCED_OPTIONS = [
    "One button to hide all controls. Can be used to toggle between Media Player and Picture "
    "Viewer.",
    "Save Settings (All settings on this form and skin settings).",
    "Scroll Title Bar Text.", "Display Time in Title Bar.",
    "Set default screen size of movie to Full Screen",
    "Stop Automatic Play Button color change."]
SWATCHES = ["Green", "Blue", "Red", "Yellow", "White", "Lime"]
CHANGE_SKIN_NARROW = ["Drive", "Folders", "Files", "Apply", "Display Mode", "Animate Preview",
                      "Advanced"]
CHANGE_SKIN_RIGHT = ["Automatically change skin", "Change every", "Add to Skin List",
                     "Add All Files", "Skins", "Clear List", "Shuffle"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)
    return condition


def until(condition, timeout=TIMEOUT, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Exception:  # the tree changes under the walk
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.1)


def states(acc):
    return acc.getState()


def read_as(acc):
    """What a screen reader reads for a control."""
    if acc.getRole() == pyatspi.ROLE_COMBO_BOX:
        return acc.description
    return acc.name


def walk(acc):
    yield acc
    # A list's items and a drop-down list's pop-up belong to the list.
    if acc.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX):
        return
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def program_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "quarveline":
            return app
    return None


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def window_named(app, name):
    for w in windows(app):
        if w.name == name and states(w).contains(pyatspi.STATE_SHOWING):
            return w
    return None


def focused(app):
    """The one control that has the focus; None while the states still change."""
    found = [acc for window in windows(app) for acc in walk(window)
             if acc is not window and states(acc).contains(pyatspi.STATE_FOCUSED)]
    return found[0] if len(found) == 1 else None


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def press_and_wait(app, keysym, before):
    press(keysym)
    try:
        return until(lambda: (f := focused(app)) is not None and f != before and f,
                     timeout=10, what="the focus to move")
    except AssertionError:
        return focused(app)


def tab_sequence(app, length):
    """The names read at each of length * 2 Tab presses."""
    seen = []
    current = focused(app)
    for _ in range(length * 2):
        current = press_and_wait(app, TAB, current)
        seen.append(read_as(current) if current is not None else None)
    return seen


def check_tab_order(app, window_name, table):
    seen = tab_sequence(app, len(table))
    # A round of Tab stops, from wherever the focus was, is the table turned round.
    ok = table[0] in seen
    if ok:
        start = seen.index(table[0])
        turned = (seen[start:] + seen[:start])[:len(table)]
        ok = turned == table
    check(ok, f"{window_name}: Tab stops {seen} are not the reading order {table}")


def tab_to(app, name, limit=40):
    current = focused(app)
    for _ in range(limit):
        if current is not None and read_as(current) == name:
            return current
        current = press_and_wait(app, TAB, current)
    raise AssertionError("Tab never reached " + name)


def do(acc, *names):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            action.doAction(i)
            return
    raise AssertionError(f"{acc.name} has none of the actions {names}")


def find(window, role, name=None, description=None):
    for acc in walk(window):
        if acc.getRole() == role and (name is None or acc.name == name) and (
                description is None or acc.description == description):
            return acc
    return None


def check_window(app, name, role, holding=None):
    """The window of that name (the one that holds a control of that name), read as role."""
    window = until(lambda: (w := window_named(app, name)) is not None and (
        holding is None or any(a.name == holding for a in walk(w))) and w,
                   what=f"the window {name!r}")
    check(window.getRoleName() == role, f"{name}: role {window.getRoleName()}, not {role}")
    # Nothing that takes the focus is nameless, and no name shows an access key's "&".
    for acc in walk(window):
        if states(acc).contains(pyatspi.STATE_FOCUSABLE):
            check(read_as(acc).strip() != "",
                  f"{name}: a focusable {acc.getRoleName()} has no name")
        check("&" not in acc.name, f"{name}: {acc.name!r} shows its access key's ampersand")
    return window


def write_tone(path, seconds):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(8000)
        f.writeframes(b"".join(struct.pack("<h", int(3000 * math.sin(i / 8000 * 2 * math.pi * 440)))
                               for i in range(int(seconds * 8000))))


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="quarveline-atspi-")
    home, runtime, music = (os.path.join(work, d) for d in ("home", "runtime", "music"))
    for d in (home, runtime, music):
        os.makedirs(d, mode=0o700)
    open(os.path.join(home, "save.vqx"), "wb").close()
    with open(os.path.join(home, "TIPOFDAY.TXT"), "w") as f:
        f.write("A first tip.\r\nA second tip.\r\n")
    tone = os.path.join(music, "tone.wav")
    write_tone(tone, 40)

    # A window manager gives the focus back to the window below one that closes, as a desktop does.
    manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    # The accessibility bus first: a program finds it when it starts.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, QUARVELINE_HOME=home, XDG_RUNTIME_DIR=runtime,
               XDG_CONFIG_HOME=os.path.join(work, "config"), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               ASAN_OPTIONS="detect_leaks=0")
    log = open(os.path.join(work, "program.log"), "wb")
    player = subprocess.Popen([program, tone], cwd=music, env=env, stdout=log,
                              stderr=subprocess.STDOUT)
    try:
        app = until(program_app, what="the program on the accessibility bus")
        run(app)
    except AssertionError as e:
        failures.append(str(e))
        print("FAILED: " + str(e), flush=True)
    finally:
        player.send_signal(signal.SIGTERM)
        try:
            player.wait(30)
        except subprocess.TimeoutExpired:
            player.kill()
        log.close()
        manager.terminate()
        manager.wait(10)
        if failures:
            with open(os.path.join(work, "program.log"), "rb") as f:
                sys.stdout.write(f.read().decode(errors="replace")[-4000:])
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


def run(app):
    main_window = check_window(app, "QUARVELINE Media Player", "frame", holding="PLAY")
    # What plays, and where, while it plays.
    now_playing = until(lambda: find(main_window, pyatspi.ROLE_LABEL, name="tone.wav"),
                        what="the now-playing name")
    check(now_playing.description == "Now playing", "the now-playing label says what it is")
    time_label = until(lambda: find(main_window, pyatspi.ROLE_LABEL, description="Time"),
                       what="the time")
    until(lambda: re.fullmatch(r"0:0[1-9] / 0:40", time_label.name), what="the time while playing")
    # The shadow of the now-playing label and the letters of "Shuffle" are not read again.
    labels = [a.name for a in walk(main_window) if a.getRole() == pyatspi.ROLE_LABEL]
    check(labels.count("tone.wav") == 1, f"the now-playing name is read once: {labels}")
    check("Shuffle" not in labels, f"the letters of the shuffle box are read as labels: {labels}")

    check_tab_order(app, "main window", MAIN_WINDOW)

    # Alt+Enter puts the video on the whole screen; Esc gives the window back where it was.
    def extents():
        e = main_window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)
    windowed = extents()
    pyatspi.Registry.generateKeyboardEvent(ALT_KEYCODE, None, pyatspi.KEY_PRESS)
    press(RETURN)
    pyatspi.Registry.generateKeyboardEvent(ALT_KEYCODE, None, pyatspi.KEY_RELEASE)
    until(lambda: extents()[2:] == (1280, 1024), timeout=20, what="the full screen")
    video = find(main_window, pyatspi.ROLE_FILLER, name="Video")
    check(video is not None and video.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width
          == 1280, "the video fills the screen")
    press(ESCAPE)
    until(lambda: extents() == windowed, timeout=20, what=f"the window back at {windowed}")

    # Enter presses the focused TIPS button; the tips open.
    tab_to(app, "TIPS")
    press(RETURN)
    check_window(app, "Tip of the Day", "dialog")
    check_tab_order(app, "Tip of the Day", TIP_WINDOW)
    tab_to(app, "OK")
    press(RETURN)
    until(lambda: window_named(app, "Tip of the Day") is None, what="the tips to close")

    tab_to(app, "Advanced")
    press(RETURN)
    password = check_window(app, "Password", "dialog")
    check_tab_order(app, "Password", PASSWORD_WINDOW)
    hint = until(lambda: next((a for a in walk(password)
                               if a.getRole() == pyatspi.ROLE_LABEL and "Password is" in a.name),
                              None), what="the password hint")
    for c in re.search(r"Password is (\S+)", hint.name).group(1):
        press(ord(c))
    options = check_window(app, "Advanced Options", "dialog")
    check_tab_order(app, "Advanced Options", ADVANCED_OPTIONS + ["Close"])
    do(find(options, pyatspi.ROLE_CHECK_BOX, name="Stop Automatic Play Button color change."),
       "Toggle", "Press")
    swatches = until(lambda: [a for a in walk(options) if a.getRole() == pyatspi.ROLE_RADIO_BUTTON
                              and a.name in SWATCHES and states(a).contains(pyatspi.STATE_SHOWING)],
                     what="the colour swatches")
    check(sorted(a.name for a in swatches) == sorted(SWATCHES), "the swatches are option buttons")
    checked = [a.name for a in swatches if states(a).contains(pyatspi.STATE_CHECKED)]
    check(checked == ["Red"], f"one swatch is selected, the default colour: {checked}")
    check_tab_order(app, "Advanced Options with the swatches", ADVANCED_OPTIONS + ["Red", "Close"])
    # The arrow keys select the next option button of the group.
    red = tab_to(app, "Red")
    yellow = press_and_wait(app, RIGHT, red)
    check(yellow is not None and yellow.name == "Yellow" and until(
        lambda: states(yellow).contains(pyatspi.STATE_CHECKED), timeout=10, what="Yellow"),
          "Right on the selected swatch selects the next")
    tab_to(app, "Close")
    press(RETURN)
    until(lambda: window_named(app, "Advanced Options") is None, what="the options to close")

    # The picture viewer shows the Change Skin button.
    do(find(main_window, pyatspi.ROLE_CHECK_BOX, name="Show Picture Viewer"), "Toggle", "Press")
    do(until(lambda: find(main_window, pyatspi.ROLE_PUSH_BUTTON, name="Change Skin"),
             what="the Change Skin button"), "Press")
    skins = check_window(app, "Change Skin", "dialog")
    # Narrow, the right column lies outside the window: it takes no focus.
    for name in ("Add to Skin List", "Clear List"):
        button = find(skins, pyatspi.ROLE_PUSH_BUTTON, name=name)
        check(button is not None and not states(button).contains(pyatspi.STATE_FOCUSABLE),
              f"narrow Change Skin: {name} takes the focus")
    check_tab_order(app, "narrow Change Skin", CHANGE_SKIN_NARROW)
    tab_to(app, "Advanced")
    press(RETURN)
    until(lambda: states(find(skins, pyatspi.ROLE_PUSH_BUTTON, name="Clear List")).contains(
        pyatspi.STATE_FOCUSABLE), what="the wide Change Skin window")
    check_tab_order(app, "wide Change Skin", CHANGE_SKIN_NARROW + CHANGE_SKIN_RIGHT)


if __name__ == "__main__":
    sys.exit(main())
