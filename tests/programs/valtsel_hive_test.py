#!/usr/bin/env python3
"""The real Valtsel saving over a hive that changed under it: a backup moved over registry.db, or
the hive's folder removed, while the window is open; then OK. The window must end with exit code 0
only when what it saved is in the hive now at the path, and a restored file must keep its own
content beside the saved sequence.

Usage: valtsel_hive_test.py VALTSEL VALTURA_REG ACCESSIBILITY_TEST. Exits 77 (skipped) where the
accessibility test's tools are missing.
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time


def load_helpers(path):
    found = importlib.util.spec_from_file_location("accessibility_test", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def inner(valtsel, valtura_reg, helpers):
    import pyatspi

    failures = []
    server, display = helpers.start_xvfb()
    work = tempfile.mkdtemp(prefix="valtura-hive-")
    launcher = None
    try:
        pictures = os.path.join(work, "pictures")
        os.makedirs(pictures)
        helpers.write_bitmap(os.path.join(pictures, "a.bmp"), 8, 8)
        base = dict(os.environ, DISPLAY=display, WINDIR=pictures, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                    QT_QPA_PLATFORM="xcb", LANG="C.UTF-8", LC_ALL="C.UTF-8", XDG_RUNTIME_DIR=work)
        base.pop("WAYLAND_DISPLAY", None)
        launcher = subprocess.Popen([helpers.BUS_LAUNCHER, "--launch-immediately"], env=base,
                                    stderr=subprocess.DEVNULL)
        time.sleep(1)
        sequence = r"HKCU\Software\Orvik\Valtura\SlideBmps"

        def reg(config, *args):
            env = dict(base, XDG_CONFIG_HOME=config)
            return subprocess.run([valtura_reg, *args], env=env, capture_output=True, text=True)

        for case, restore in (("a backup moved over the hive", True), ("the hive's folder removed", False)):
            config = os.path.join(work, case.replace(" ", "-").replace("'", ""), "config")
            backup = os.path.join(os.path.dirname(config), "backup")
            hive = os.path.join(config, "valtura", "registry.db")
            # The stored sequence holds a.bmp, so that the window shows it and OK saves it again.
            reg(config, "ADD", sequence, "/v", "1", "/d", os.path.join(pictures, "a.bmp"), "/f")
            reg(backup, "ADD", r"HKCU\Software\Restored", "/v", "Who", "/d", "restored", "/f")
            program = subprocess.Popen([valtsel, "-lang=en"], env=dict(base, XDG_CONFIG_HOME=config))
            try:
                def ok_button():
                    for app in pyatspi.Registry.getDesktop(0):
                        if app is not None and app.get_process_id() == program.pid:
                            for node in helpers_descendants(app):
                                if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "OK":
                                    return node
                    return None

                button = helpers.wait_for(ok_button)
                if not button:
                    failures.append(f"{case}: the window did not appear")
                    continue
                if restore:
                    os.replace(os.path.join(backup, "valtura", "registry.db"), hive)
                else:
                    shutil.rmtree(os.path.dirname(hive))
                button.queryAction().doAction(0)
                code = program.wait(30)
            finally:
                if program.poll() is None:
                    program.terminate()
                    program.wait(10)
            saved = reg(config, "QUERY", sequence, "/v", "1").stdout
            if code != 0 or "a.bmp" not in saved:
                failures.append(f"{case}: exit code {code}, the sequence in the hive now: {saved!r}")
            if restore and "restored" not in reg(config, "QUERY", r"HKCU\Software\Restored", "/v", "Who").stdout:
                failures.append(f"{case}: the restored file lost its own content")
            for side in ("-wal", "-shm"):
                if os.path.exists(hive + side):
                    failures.append(f"{case}: {side} left beside the hive")
    finally:
        if launcher:
            launcher.terminate()
            launcher.wait(10)
        server.terminate()
        server.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def helpers_descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from helpers_descendants(child)


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2], sys.argv[3], load_helpers(sys.argv[4])))
    helpers = load_helpers(sys.argv[3])
    # The accessibility test's checks for its tools, with this script as the one run inside.
    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is missing")
            sys.exit(helpers.SKIP)
    if not os.path.exists(helpers.BUS_LAUNCHER):
        print("skipped: the AT-SPI bus launcher is missing")
        sys.exit(helpers.SKIP)
    python = "/usr/bin/python3"
    if subprocess.run([python, "-c", "import pyatspi"], capture_output=True).returncode != 0:
        print("skipped: the Python AT-SPI bindings are missing")
        sys.exit(helpers.SKIP)
    sys.exit(subprocess.run(["dbus-run-session", "--", python, __file__, "--inner"] + sys.argv[1:]).returncode)
