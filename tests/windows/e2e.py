#!/usr/bin/env python3
"""The Windows setup program played through under wine, as a pupil would.

A silent install into a wine folder and home of the test's own, on a virtual
display (Xvfb) under a window manager (openbox); the game started from the
target of its Start-menu shortcut; a perfect sequential game and a game with
misses played with xdotool; the results log read back by LibreOffice and
compared entry by entry; the learner's record opened; a silent uninstall that
must keep the log. Screenshots of the first window, a game and the record go
beside the setup program.

Usage: tests/windows/e2e.py build/windows/Zunkera-<version>-setup.exe
"""
import datetime
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

WINE = "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else "wine64"
WINESERVER = "/usr/lib/wine/wineserver" if os.access("/usr/lib/wine/wineserver", os.X_OK) else "wineserver"
SCREEN = (1280, 1024)
NAME = "鈴木 花子"
TITLE = "市区町村名問題順次モード"
STARS = "*" * 45


class Failure(Exception):
    pass


def twips_centre(left, top, width, height):
    return ((left + width // 2) // 15, (top + height // 2) // 15)


NAME_BOX = twips_centre(1290, 120, 2325, 345)
AWARD_BACK = twips_centre(8400, 8040, 1215, 495)


def run(args, timeout=60, **kw):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=ENV, **kw)
    if result.returncode != 0:
        raise Failure("%s failed: %s" % (" ".join(args[:3]), result.stderr.strip() or result.stdout.strip()))
    return result.stdout


def wait_for(what, check, timeout=20.0, poll=0.1):
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(poll)


# ---- the desktop --------------------------------------------------------------------------


def start_desktop(work):
    read, write = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
        pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        display = pipe.readline().strip()
    if not display:
        raise Failure("Xvfb did not start")
    ENV["DISPLAY"] = ":" + display
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=ENV, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    wait_for("openbox", lambda: "window id" in subprocess.run(
        ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True, env=ENV).stdout)
    return [wm, xvfb]


class Keyboard:
    """Types text through the display's keyboard, every character on a key of its own.

    xdotool types a character missing from the keymap by rebinding a spare key
    for each keystroke; wine reads that change late and repeats the first
    character. Binding all the characters at once does not work either: wine
    gives such keys virtual key codes from a pool of about twenty, and the rest
    type nothing. So before each text its own characters go onto spare keys,
    while the program waits; then each one is a plain key press that goes
    through wine's keyboard input.
    """

    def __init__(self, work):
        self.path = os.path.join(work, "keymap.xkb")
        self.keymap = run(["xkbcomp", "-xkb", ENV["DISPLAY"], "-"])
        codes = section(self.keymap, "xkb_keycodes")
        symbols = section(self.keymap, "xkb_symbols")
        named = {}
        for name, number in re.findall(r"^\s*<([^>]+)>\s*=\s*(\d+)\s*;", codes, re.M):
            if 8 <= int(number) <= 255:
                named[int(number)] = name
        bound = {}
        for name, body in re.findall(r"key\s+<([^>]+)>\s*\{(.*?)\};", symbols, re.S):
            bound[name] = [s.strip() for group in re.findall(r"\[([^\]]*)\]", body) for s in group.split(",")
                           if s.strip()]
        self.spare = [named[n] for n in sorted(named)
                      if all(s in ("NoSymbol", "VoidSymbol") for s in bound.get(named[n], []))]
        self.mapped = None

    def map(self, text):
        wanted = []
        for c in text:
            if ord(c) >= 0x80 and c not in wanted:
                wanted.append(c)
        if not wanted or wanted == self.mapped:
            return
        if len(self.spare) < len(wanted):
            raise Failure("only %d spare keys for %d characters" % (len(self.spare), len(wanted)))
        keys = "".join('    key <%s> { type= "ONE_LEVEL", symbols[Group1]= [ U%04X ] };\n' % (k, ord(c))
                       for k, c in zip(self.spare, wanted))
        end = self.keymap.index("\n};", self.keymap.index("xkb_symbols")) + 1
        with open(self.path, "w") as f:
            f.write(self.keymap[:end] + keys + self.keymap[end:])
        run(["xkbcomp", "-w", "0", self.path, ENV["DISPLAY"]])
        self.mapped = wanted
        # Wine takes the new map when it reads the change; the program is idle.
        time.sleep(0.15)

    def type(self, text):
        if text:
            self.map(text)
            run(["xdotool", "type", "--delay", "20", text])


def section(keymap, name):
    start = keymap.index(name)
    return keymap[start:keymap.index("\n};", start)]


def windows(title):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(title)],
                            capture_output=True, text=True, env=ENV)
    return result.stdout.split()


def wait_window(title, timeout=20.0, other_than=()):
    # Wine may map a window and replace it at once: only one that stays counts.
    def found():
        for window in windows(title):
            if window not in other_than:
                time.sleep(0.3)
                if window in windows(title):
                    return window
        return None
    return wait_for('the window "%s"' % title, found, timeout)


def wait_gone(window, timeout=10.0):
    wait_for("window %s to close" % window, lambda: window not in visible_windows(), timeout)


def visible_windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ""], capture_output=True, text=True,
                          env=ENV).stdout.split()


def title(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                          env=ENV).stdout.rstrip("\n")


def focus(window):
    run(["xdotool", "windowactivate", "--sync", window], timeout=15)
    time.sleep(0.1)


def key(*keys):
    run(["xdotool", "key", "--delay", "30"] + list(keys))


def click(window, at):
    run(["xdotool", "mousemove", "--window", window, str(at[0]), str(at[1]), "click", "1"])


def screenshot(path):
    run(["import", "-window", "root", path])


# ---- wine, the shortcut and the log ---------------------------------------------------------


def shortcut(path):
    """The target and working folder a shell link names (Windows paths)."""
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:  # an item list before the link information
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if not flags & 0x02:
        raise Failure(path + " has no link information")
    info = data[at:]
    at += struct.unpack_from("<I", info, 0)[0]
    header = struct.unpack_from("<I", info, 4)[0]
    if header >= 0x24:
        offset = struct.unpack_from("<I", info, 0x1C)[0]
        raw = info[offset:]
        target = raw[:len(raw) // 2 * 2].decode("utf-16-le").split("\0")[0]
    else:
        offset = struct.unpack_from("<I", info, 0x10)[0]
        target = info[offset:info.index(b"\0", offset)].decode("latin-1")
    # The strings that follow, in order, each there only when its flag is set.
    unicode = flags & 0x80
    strings = {}
    for name, bit in (("name", 0x04), ("relative", 0x08), ("folder", 0x10), ("arguments", 0x20),
                      ("icon", 0x40)):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            size = count * 2 if unicode else count
            raw = data[at + 2:at + 2 + size]
            # Some writers count the terminating null too.
            strings[name] = (raw.decode("utf-16-le") if unicode else raw.decode("latin-1")).split("\0")[0]
            at += 2 + size
    return target, strings.get("folder", "")


def unix_path(prefix, windows_path):
    drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/").lstrip("/")
    if drive == "z":
        return "/" + rest
    return os.path.join(prefix, "drive_" + drive, rest)


def read_log(work, rtf):
    """The log's plain text as LibreOffice exports it, in LF lines without the last breaks."""
    out = os.path.join(work, "office")
    os.makedirs(out, exist_ok=True)
    copy = os.path.join(out, "log.rtf")
    shutil.copyfile(rtf, copy)
    env = dict(ENV, HOME=os.path.join(out, "home"))
    env.pop("DISPLAY", None)
    subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + out + "/profile",
                    "--convert-to", "txt:Text", "--outdir", out, copy], env=env, capture_output=True,
                   timeout=180, check=True)
    text = open(os.path.join(out, "log.txt"), encoding="utf-8").read()
    text = text.lstrip("\ufeff").replace("\r\n", "\n").replace("\u2006", "")
    return text.rstrip("\n")


def entry_lines(entry):
    lines = ["", entry["name"] + "\t", "\t" + entry["caption"] + "  $$$$$"]
    misses = entry["misses"]
    if misses:
        lines += ["", "解 答\t  誤 答", STARS]
        for miss in misses:
            lines += [miss, ""]
        lines.append(" " * 48 + "間違い  %d/59" % len(misses))
    else:
        lines.append(" " * 49 + "59問 全問正解")
    lines.append(STARS)
    return lines


def log_problem(text, entries):
    """None when the log is these entries exactly, stamped within their times."""
    pattern = ""
    for entry in entries:
        lines = [re.escape(line) for line in entry_lines(entry)]
        lines[1] += r"(\d{4}/\d{2}/\d{2})\t((?:1?\d|2[0-3]):[0-5]\d:[0-5]\d)"
        pattern += "\n".join(lines)
    match = re.fullmatch(pattern, text)
    if not match:
        expected = "".join("\n".join(entry_lines(e)[:2]) + "<date>\t<time>\n" + "\n".join(entry_lines(e)[2:])
                           for e in entries)
        return "the log reads:\n[%s]\nexpected:\n[%s]" % (text, expected)
    for i, entry in enumerate(entries):
        stamp = datetime.datetime.strptime(match.group(2 * i + 1) + " " + match.group(2 * i + 2),
                                           "%Y/%m/%d %H:%M:%S")
        if not entry["from"].replace(microsecond=0) <= stamp <= entry["to"] + datetime.timedelta(seconds=1):
            return "entry %d is stamped %s, not between %s and %s" % (i + 1, stamp, entry["from"], entry["to"])
    return None


def wait_change(path, before, timeout=15.0):
    wait_for("a change of " + path, lambda: read_bytes(path) != before, timeout)


def read_bytes(path):
    try:
        return open(path, "rb").read()
    except OSError:
        return None


# ---- the test ------------------------------------------------------------------------------


def main():
    if len(sys.argv) != 2 or not os.path.isfile(sys.argv[1]):
        print("usage: e2e.py SETUP_PROGRAM", file=sys.stderr)
        return 2
    setup = os.path.realpath(sys.argv[1])
    shots = os.path.dirname(setup)
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xkbcomp", "xprop", "import", "soffice")
               if not shutil.which(t)]
    if missing:
        print("Windows end-to-end test skipped: missing " + " ".join(missing))
        return 0
    work = tempfile.mkdtemp(prefix="zunkera-wine-e2e-")
    home = os.path.join(work, "home")
    prefix = os.path.join(work, "prefix")
    os.makedirs(os.path.join(home, "Desktop"))
    ENV.update(HOME=home, WINEPREFIX=prefix, WINEDEBUG="-all", LC_ALL="C.UTF-8",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
               XDG_DATA_HOME=home + "/.local/share", XDG_CONFIG_HOME=home + "/.config")
    children = []
    game = None
    step = "the start"
    try:
        children = start_desktop(work)
        step = "the install"
        run([WINE, "wineboot", "--init"], timeout=300)
        # The short date of a Japanese Windows: the host has no Japanese locale to give wine.
        run([WINE, "reg", "add", r"HKCU\Control Panel\International", "/v", "sShortDate", "/t", "REG_SZ",
             "/d", "yyyy/MM/dd", "/f"])
        run([WINESERVER, "-w"], timeout=120)
        run([WINE, setup, "/S"], timeout=300)
        run([WINESERVER, "-w"], timeout=120)

        users = os.path.join(prefix, "drive_c", "users", subprocess.check_output(["id", "-un"], text=True).strip())
        menu = os.path.join(users, "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zunkera.lnk")
        target, folder = shortcut(menu)
        program = unix_path(prefix, target)
        installed = os.path.dirname(program)
        log = os.path.join(users, "AppData/Local/Zunkera/Wmiss.rtf")
        with sqlite3.connect("file:%s?mode=ro" % os.path.join(installed, "kestoradaze.mdb"), uri=True) as db:
            cursor = db.execute("SELECT * FROM tyouson")
            column = [d[0] for d in cursor.description].index("市区町村")
            names = [row[column] for row in cursor]
        if len(names) != 59:
            raise Failure("the installed table has %d municipalities, not 59" % len(names))
        keyboard = Keyboard(work)
        # The name's keys are there before the program reads the keyboard first.
        keyboard.map(NAME)

        step = "the login"
        game = subprocess.Popen([WINE, program], cwd=unix_path(prefix, folder or os.path.dirname(target)),
                                env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        login = wait_window("ログイン", 120)
        focus(login)
        time.sleep(1)
        screenshot(os.path.join(shots, "wine-first-window.png"))
        click(login, NAME_BOX)
        keyboard.type(NAME)
        key("Return")
        wait_gone(login)
        main_window = wait_window("Zunkera")
        focus(main_window)

        step = "the perfect game"
        entries = []
        key("Return")
        wait_for('the caption "%s"' % TITLE, lambda: title(main_window) == TITLE, 10)
        before = read_bytes(log)
        for name in names:
            keyboard.type(name)
            key("Return")
        award = wait_window("Zunkera", 30, other_than=(main_window,))
        if windows("間違い"):
            raise Failure("a right answer was taken as wrong")
        if read_bytes(log) != before:
            raise Failure("the entry was written before the award window was closed")
        entry = {"name": NAME, "caption": TITLE, "misses": [], "from": datetime.datetime.now()}
        time.sleep(1)
        click(award, AWARD_BACK)
        wait_gone(award)
        wait_change(log, before)
        entry["to"] = datetime.datetime.now()
        entries.append(entry)
        problem = log_problem(read_log(work, log), entries)
        if problem:
            raise Failure(problem)

        step = "the game with misses"
        wrong = {2: "x", 26: "", 45: names[44] + " "}
        focus(main_window)
        entry = {"name": NAME, "caption": TITLE, "misses": [], "from": datetime.datetime.now()}
        key("F3")
        for number, right in enumerate(names, 1):
            if number == 10:
                # A lone asterisk is not an answer: Enter does nothing with it.
                keyboard.type("*")
                key("Return", "BackSpace")
            if number in wrong:
                keyboard.type(wrong[number])
                key("Return")
                box = wait_window("間違い", 10)
                focus(box)
                key("Return")
                wait_gone(box)
                focus(main_window)
                entry["misses"].append(right + "\t" + wrong[number])
            else:
                keyboard.type(right)
                key("Return")
            if number == 50:
                time.sleep(0.5)
                screenshot(os.path.join(shots, "wine-game.png"))
        results = wait_window("成績", 30)
        entry["to"] = datetime.datetime.now()
        entries.append(entry)
        focus(results)
        key("Return")
        wait_gone(results)
        problem = log_problem(read_log(work, log), entries)
        if problem:
            raise Failure(problem)

        step = "the learner's record"
        focus(main_window)
        key("F5")
        record = wait_window("苦手分析", 20)
        time.sleep(2)
        screenshot(os.path.join(shots, "wine-record.png"))
        focus(record)
        key("alt+F4")
        wait_gone(record)

        step = "quitting"
        focus(main_window)
        key("ctrl+q")
        box = wait_window("Zunkera", 10, other_than=(main_window,))
        focus(box)
        key("Return")
        code = game.wait(30)
        if code != 0:
            raise Failure("the game ended with %d" % code)
        run([WINESERVER, "-w"], timeout=60)

        step = "the uninstall"
        kept = read_bytes(log)
        run([WINE, os.path.join(installed, "uninstall.exe"), "/S"], timeout=300)
        run([WINESERVER, "-w"], timeout=120)
        if os.path.exists(installed):
            raise Failure("left behind: " + " ".join(os.listdir(installed)[:5]))
        if os.path.exists(menu):
            raise Failure("the Start-menu shortcut is left")
        if read_bytes(log) != kept:
            raise Failure("the uninstaller did not keep the results log")
        print("Windows end-to-end test under wine: PASS")
        return 0
    except (Failure, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
        try:
            screenshot(os.path.join(work, "failed.png"))
            shutil.copyfile(os.path.join(work, "failed.png"), os.path.join(shots, "wine-e2e-failed.png"))
        except Exception:
            pass
        print("FAIL in %s: %s" % (step, e), file=sys.stderr)
        return 1
    finally:
        if "WINEPREFIX" in ENV:
            subprocess.run([WINESERVER, "-k"], env=ENV, capture_output=True)
        if game and game.poll() is None:
            game.kill()
        for child in children:
            child.terminate()
            child.wait()
        shutil.rmtree(work, ignore_errors=True)


ENV = dict(os.environ)

if __name__ == "__main__":
    sys.exit(main())
