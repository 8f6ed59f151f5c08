#!/usr/bin/env python3
"""The selection window as assistive tools see it: the real Valtsel on a private X server and a
private session bus, read through AT-SPI. Every control must be named by its caption (or, without
one, by its hint), described by its hint; the lists must be tables whose header cells carry the
column captions and whose cells are named exactly by the texts they show, with the selection
readable and settable. The help button opens the about box, whose read-me memo gives its whole text;
the settings button opens the settings dialog.

Usage: accessibility_test.py VALTSEL VALTURA_REG. Exits 77 (skipped) when Xvfb, a session bus, the
AT-SPI bus or the Python AT-SPI bindings are missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

GERMAN = {
    "title": "Valtura - Bilderauswahl",
    "lists": [("Nicht verwendete Bilder", "Liste der nicht als Bildschirmhintergrund gewählten Bilder"),
              ("Bilder für Bildschirmhintergrund",
               "Liste der als Bildschirmhintergrund ausgewählten Bilder in der Reihenfolge des Anzeigewechsels")],
    "columns": ["Name", "Größe", "Farbtiefe", "Dateigröße", "Datum", "Verzeichnis", "KMZ"],
    "buttons": [("OK", "Bilderfolge sichern und verlassen"), ("Abbrechen", "Beenden ohne zu sichern"),
                ("Hilfe...", ""), ("Einstellungen...", ""),
                (">", "Markierte Bilder nach rechts"), (">>", "Alle Bilder nach rechts"),
                ("<", "Markierte Bilder nach links"), ("<<", "Alle Bilder nach links"),
                ("Markierte Bilder an den Anfang bringen", "Markierte Bilder an den Anfang bringen"),
                ("Markierte Bilder eine Position nach oben", "Markierte Bilder eine Position nach oben"),
                ("Markierte Bilder eine Position nach unten", "Markierte Bilder eine Position nach unten"),
                ("Markierte Bilder ans Ende bringen", "Markierte Bilder ans Ende bringen")],
    "check box": ("Zufällige Reihenfolge", "Die Bilder in zufälliger Folge wechseln, statt in Sortierreihenfolge"),
    "help": "Hilfe...",
    "settings": ("Einstellungen...", "Einstellungen", "Abbrechen"),
    "mail hint": "Mit Doppelklick wird das Standard-Mail-Programm aufgerufen",
    "readme": "--- Installation ---",
}
ENGLISH = {
    "title": "Valtura - Image selection",
    "lists": [("Available images", "List of the pictures which are not used for desktop background"),
              ("Selected images", "List of the pictures which are used for desktop background in change sequence")],
    "columns": ["Name", "Size", "Colours", "Filesize", "Date", "Directory", "TMZ"],
    "buttons": [("OK", "Save image sequence and quit"), ("Cancel", "Quit without saving"), ("Help...", ""),
                ("Settings...", ""), (">", "Move marked images to the right"), (">>", "All images to the right"),
                ("<", "Move marked images to the left"), ("<<", "All images to the left"),
                ("Move marked images to the beginning", "Move marked images to the beginning"),
                ("Move marked images one position up", "Move marked images one position up"),
                ("Move marked images one position down", "Move marked images one position down"),
                ("Move marked images to the end", "Move marked images to the end")],
    "check box": ("Random order", "Change the background image in a random sequence"),
    "help": "Help...",
    "settings": ("Settings...", "Settings", "Cancel"),
    "mail hint": "With double click the default e-mail client will be launched",
    "readme": "--- Terms of use and distribution ---",
}


def write_bitmap(path, width, height):
    row = (width * 3 + 3) // 4 * 4
    pixels = b"\x80" * (row * height)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def outer(args):
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is missing")
            return SKIP
    if not os.path.exists(BUS_LAUNCHER):
        print("skipped: the AT-SPI bus launcher is missing")
        return SKIP
    python = "/usr/bin/python3"
    if subprocess.run([python, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        print("skipped: the Python AT-SPI bindings are missing")
        return SKIP
    return subprocess.run(["dbus-run-session", "--", python, __file__, "--inner"] + args).returncode


class Checker:
    def __init__(self):
        self.failures = []

    def equal(self, what, actual, expected):
        if actual != expected:
            self.failures.append(f"{what}: {actual!r}, expected {expected!r}")


def wait_for(condition, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        try:
            result = condition()
            if result:
                return result
        except Exception:
            pass
        time.sleep(0.2)
    return None


def check_window(pyatspi, pid, texts, sequence_dir, check):
    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def filled():
        app = application()
        dialog = app[0]
        tables = [child for child in dialog
                  if child.getRole() in (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE)]
        if len(tables) == 2 and tables[0].queryTable().nRows == 2 and tables[1].queryTable().nRows == 1:
            return dialog, tables
        return None

    found = wait_for(filled)
    if not found:
        check.failures.append("the window with both lists filled did not appear")
        return
    dialog, tables = found
    check.equal("window title", dialog.name, texts["title"])

    def descendants(node):
        for child in node:
            yield child
            yield from descendants(child)

    # By role, not by role name: newer AT-SPI calls a push button just "button".
    buttons = [(b.name, b.description) for b in descendants(dialog) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check.equal("buttons (name, hint)", sorted(buttons), sorted(texts["buttons"]))
    boxes = [(b.name, b.description) for b in descendants(dialog) if b.getRole() == pyatspi.ROLE_CHECK_BOX]
    check.equal("check box", boxes, [texts["check box"]])

    for table, (name, hint) in zip(tables, texts["lists"]):
        check.equal("list name", table.name, name)
        check.equal(f"{name}: description", table.description, hint)
        cells = table.queryTable()
        check.equal(f"{name}: columns", cells.nColumns, 7)
        headers = [cells.getColumnHeader(c).name for c in range(cells.nColumns)]
        check.equal(f"{name}: column headers", headers, texts["columns"])
        for c in range(cells.nColumns):
            states = cells.getColumnHeader(c).getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                check.failures.append(f"{name}: header {c} is not showing")

    source, sequence = tables[0].queryTable(), tables[1].queryTable()
    # The size and depth columns are filled by the thumbnail reader once it has read the picture.
    deadline = time.monotonic() + 10
    while True:
        row = [source.getAccessibleAt(0, c).name for c in range(7)]
        if row[1] != "?x?" or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    check.equal("first source row", [row[0], row[1], row[2], row[3], row[6]],
                ["a.bmp", "8x8", "24bit", "246", "   "])
    row = [sequence.getAccessibleAt(0, c).name for c in range(7)]
    check.equal("sequence row", [row[0], row[5], row[6]], ["c.bmp", sequence_dir + "/", "+- "])

    source.addRowSelection(0)
    source.addRowSelection(1)
    check.equal("rows selected through the table", wait_for(lambda: list(source.getSelectedRows()) == [0, 1], 5), True)
    source.removeRowSelection(0)
    check.equal("rows left selected", wait_for(lambda: list(source.getSelectedRows()) == [1], 5), True)
    check.equal("cell selected state", source.getAccessibleAt(1, 3).getState().contains(pyatspi.STATE_SELECTED), True)

    check_about_box(pyatspi, dialog, texts, check)
    check_settings_dialog(pyatspi, dialog, texts, check)


def check_settings_dialog(pyatspi, window, texts, check):
    """The settings button opens the settings dialog, whose size boxes are labelled X and Y, and
    its cancel button closes it."""
    def descendants(node):
        for child in node:
            yield child
            yield from descendants(child)

    button_name, title, cancel_name = texts["settings"]
    button = [b for b in descendants(window) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name == button_name]
    if not button:
        check.failures.append("no settings button")
        return
    button[0].queryAction().doAction(0)
    application = window.getApplication()

    def settings():
        for child in application:
            if child is not None and child.name == title and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None

    dialog = wait_for(settings, 10)
    if not dialog:
        check.failures.append("the settings button did not open the settings dialog")
        return
    labels = sorted(label.name for label in descendants(dialog) if label.getRole() == pyatspi.ROLE_LABEL
                    and any(r.getRelationType() == pyatspi.RELATION_LABEL_FOR for r in label.getRelationSet()))
    check.equal("labels of the size boxes", [name for name in labels if name in ("X", "Y")], ["X", "Y"])
    cancel = [b for b in descendants(dialog) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name == cancel_name]
    check.equal("settings cancel buttons", len(cancel), 1)
    if cancel:
        cancel[0].queryAction().doAction(0)
        check.equal("Cancel closes the settings dialog", wait_for(lambda: settings() is None, 10) is not None, True)


def check_about_box(pyatspi, window, texts, check):
    """The help button opens the about box: the read-me memo gives its whole text and is not
    editable, the mail label carries its hint, and OK closes the box."""
    def descendants(node):
        for child in node:
            yield child
            yield from descendants(child)

    help_button = [b for b in descendants(window) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name == texts["help"]]
    if not help_button:
        check.failures.append("no help button")
        return
    help_button[0].queryAction().doAction(0)
    application = window.getApplication()

    def about():
        for child in application:
            if child is not None and child.name == "Info" and child.getState().contains(pyatspi.STATE_SHOWING):
                return child
        return None

    box = wait_for(about, 10)
    if not box:
        check.failures.append("the help button did not open the about box")
        return
    memos = [m for m in descendants(box) if m.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_DOCUMENT_TEXT)]
    check.equal("read-me memos", len(memos), 1)
    if memos:
        text = memos[0].queryText()
        whole = text.getText(0, -1)
        check.equal("read-me length", text.characterCount, len(whole))
        check.equal("read-me names its sections", texts["readme"] in whole and "--- Updates ---" in whole, True)
        check.equal("read-me editable", memos[0].getState().contains(pyatspi.STATE_EDITABLE), False)
    hints = [label.description for label in descendants(box) if label.getRole() == pyatspi.ROLE_LABEL]
    check.equal("mail label hint", texts["mail hint"] in hints, True)
    ok = [b for b in descendants(box) if b.getRole() == pyatspi.ROLE_PUSH_BUTTON and b.name == "OK"]
    check.equal("about box OK buttons", len(ok), 1)
    if ok:
        ok[0].queryAction().doAction(0)
        check.equal("OK closes the about box", wait_for(lambda: about() is None, 10) is not None, True)


def inner(valtsel, valtura_reg):
    import pyatspi

    check = Checker()
    server, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="valtura-a11y-")
    launcher = None
    try:
        pictures = os.path.join(work, "pictures")
        os.makedirs(pictures)
        write_bitmap(os.path.join(pictures, "a.bmp"), 8, 8)
        write_bitmap(os.path.join(pictures, "B.bmp"), 16, 4)
        write_bitmap(os.path.join(pictures, "c.bmp"), 2, 2)
        env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=os.path.join(work, "config"), WINDIR=pictures,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   XDG_RUNTIME_DIR=work)
        env.pop("WAYLAND_DISPLAY", None)
        key = r"HKCU\Software\Orvik\Valtura\SlideBmps"
        for value, kind, data in (("1", "REG_SZ", os.path.join(pictures, "c.bmp")), ("1Tile", "REG_DWORD", "1")):
            subprocess.run([valtura_reg, "ADD", key, "/v", value, "/t", kind, "/d", data, "/f"], env=env, check=True,
                           stdout=subprocess.DEVNULL)
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env, stderr=subprocess.DEVNULL)
        time.sleep(1)
        for language, texts in (("de", GERMAN), ("en", ENGLISH)):
            program = subprocess.Popen([valtsel, f"-lang={language}"], env=env)
            try:
                before = len(check.failures)
                check_window(pyatspi, program.pid, texts, pictures, check)
                for failure in check.failures[before:]:
                    print(f"{language}: {failure}")
            finally:
                program.terminate()
                program.wait(10)
    finally:
        if launcher:
            launcher.terminate()
            launcher.wait(10)
        server.terminate()
        server.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failures else 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2], sys.argv[3]))
    sys.exit(outer(sys.argv[1:]))
