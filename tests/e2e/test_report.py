# SPDX-License-Identifier: MIT
"""The journey report of `qvn-machine run --report OUT`: read back by parsing, and drawn by a real
browser engine (headless Chromium) when one is installed."""
import fcntl
import html.parser
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import termios
import time
import unittest
import zlib

from harness import JourneyTest, MACHINE_TOOL, BUNDLE, SANITIZER_VARIABLES, TIMEOUT

HOSTILE = '<b>&"x"</b>'
CHROMIUM = shutil.which("chromium")


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n" and header[12:16] == b"IHDR", path
    return struct.unpack(">II", header[16:24])


class Page(html.parser.HTMLParser):
    """The section ids, image sources and the text of index.html."""

    def __init__(self):
        super().__init__()
        self.sections, self.images, self.text, self.tags = [], [], [], []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append(tag)
        if tag == "section":
            self.sections.append(attrs.get("id"))
        if tag == "img":
            self.images.append(attrs["src"])

    def handle_data(self, data):
        self.text.append(data)


def drive_on_terminal(command, env, answers):
    """Runs command with a pseudo-terminal as its controlling terminal, typing the next of answers
    at each choice it asks for there (the last one again when they run out); answers the exit
    status and what was drawn."""
    master, slave = os.openpty()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True, pass_fds=(slave,),
                               preexec_fn=lambda: fcntl.ioctl(slave, termios.TIOCSCTTY, 0))
    os.close(slave)
    screen, asked, deadline = b"", 0, time.monotonic() + TIMEOUT
    try:
        while time.monotonic() < deadline:
            if not select.select([master], [], [], 0.2)[0]:
                if process.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                break
            screen += chunk
            while screen.count(b"press Return") > asked:
                os.write(master, answers[min(asked, len(answers) - 1)].encode() + b"\n")
                asked += 1
        process.communicate(timeout=TIMEOUT)
    finally:
        process.poll() is None and process.kill()
        os.close(master)
    return process.returncode, screen.decode(errors="replace")


class Captures(html.parser.HTMLParser):
    """The text of each <pre> of index.html, as a browser reads it."""

    def __init__(self):
        super().__init__()
        self.pre, self.open = [], False

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.pre.append("")
            self.open = True

    def handle_endtag(self, tag):
        self.open = self.open and tag != "pre"

    def handle_data(self, data):
        if self.open:
            self.pre[-1] += data


class ReportTest(JourneyTest):

    def hostile_bundle(self):
        """A copy of the bundle whose name is markup."""
        bundle = os.path.join(self.workdir, "Hostile.bnd")
        shutil.copytree(BUNDLE, bundle, symlinks=True)
        info_path = os.path.join(bundle, "Contents", "bundle-info.json")
        with open(info_path, encoding="utf-8") as f:
            info = json.load(f)
        info["name"] = HOSTILE
        with open(info_path, "w", encoding="utf-8") as f:
            json.dump(info, f)
        return bundle

    def report_env(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.workdir,
               "LC_ALL": "C.UTF-8", "QVN_ACTIONS": "startUpdate"}
        env.update({name: os.environ[name] for name in SANITIZER_VARIABLES if name in os.environ})
        return env

    def make_report(self, init_args=(), flasher=None, bundle=BUNDLE, machine=None, stdin=""):
        machine = machine or self.new_machine(*init_args)
        if flasher is not None:
            machine.set("flasher", flasher)
        out = os.path.join(self.workdir, "report")
        completed = subprocess.run([MACHINE_TOOL, "run", machine.path, "--bundle", bundle,
                                    "--report", out], capture_output=True, text=True,
                                   env=self.report_env(), input=stdin, timeout=TIMEOUT)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        with open(os.path.join(out, "report.json"), encoding="utf-8") as f:
            report = json.load(f)
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            page_source = f.read()
        page = Page()
        page.feed(page_source)
        self.assertPicturesAsStated(out, report, page)
        self.assertEqual(page.sections,
                         [f"{s['kind']}-{s['number']}" for s in report["steps"]] + ["history"])
        self.assertIn(report["summary"], "".join(page.text))
        return out, report, page, page_source

    def assertPicturesAsStated(self, out, report, page):
        pictures = [e["picture"] for s in report["steps"] for e in s["entries"] if "picture" in e]
        self.assertEqual(page.images, [p["file"] for p in pictures])
        for picture in pictures:
            self.assertEqual(png_size(os.path.join(out, picture["file"])),
                             (picture["width"], picture["height"]), picture)

    def kinds(self, report):
        return [(s["kind"], s["number"]) for s in report["steps"]]

    def entry_kinds(self, step):
        return [e["kind"] for e in step["entries"]]

    def test_a_flashed_journey_shows_every_launch_boot_and_picture(self):
        out, report, page, _ = self.make_report()
        self.assertEqual(report["summary"], "flashed 1.23f17 → 1.23f20 in 2 launches and 1 boot")
        self.assertEqual(self.kinds(report), [("launch", 1), ("boot", 1), ("launch", 2)])
        staging, boot, relaunch = report["steps"]
        self.assertIn("window", self.entry_kinds(staging))
        self.assertIn("log", self.entry_kinds(staging))
        self.assertEqual(staging["after"]["power_request"], "restart (by event)")
        self.assertTrue(staging["after"]["boot_target"]["payload"].endswith("/r41.qvn"))
        self.assertEqual([e["picture"]["kind"] for e in boot["entries"]], ["flash", "flash-result"])
        self.assertEqual(boot["after"]["last_flash_outcome"], "success")
        self.assertIsNone(boot["after"]["boot_target"])
        alert = [e for e in relaunch["entries"] if e["kind"] == "alert"][0]
        self.assertIn("up-to-date", alert["informative"] + alert["text"])
        self.assertEqual(alert["picture"]["kind"], "alert")
        self.assertEqual(relaunch["after"]["login_items"], [])
        if CHROMIUM:
            self.assertDrawnByBrowser(out, ["launch-1", "boot-1", "launch-2"])

    def test_an_aborted_flash_then_a_success(self):
        _, report, page, _ = self.make_report(flasher=[{"result": "aborted"},
                                                       {"result": "success"}])
        self.assertEqual(self.kinds(report), [("launch", 1), ("boot", 1), ("launch", 2),
                                              ("boot", 2), ("launch", 3)])
        self.assertEqual(report["steps"][1]["after"]["last_flash_outcome"], "aborted")
        # The page a person reads says "interrupted"; report.json keeps the stored spelling.
        last_flash = [page.text[i + 1] for i, text in enumerate(page.text) if text == "Last flash"]
        self.assertIn("interrupted", last_flash)
        self.assertNotIn("aborted", last_flash)
        self.assertEqual(report["steps"][1]["after"]["qvn_version"], "1.23f17")
        self.assertEqual(report["summary"], "flashed 1.23f17 → 1.23f20 in 3 launches and 2 boots")
        # Each boot's flash shots number on after the launches before it.
        files = [e["picture"]["file"] for s in report["steps"] for e in s["entries"]
                 if "picture" in e]
        self.assertEqual(files, sorted(set(files)), files)

    def test_each_boot_is_headed_with_what_it_did_and_the_history_takes_seconds(self):
        _, report, page, source = self.make_report(flasher=[
            {"result": "aborted"}, {"result": "error", "error": "0x800000000000000E", "line": 300},
            {"result": "success"}])
        headings = [text for text in page.text if text.startswith("Boot ") and ": " in text]
        self.assertEqual(headings, ["Boot 1: the flash was interrupted; the QVN stays at 1.23f17",
                                    "Boot 2: the flash failed; the QVN stays at 1.23f17",
                                    "Boot 3: flashed 1.23f17 → 1.23f20"])
        self.assertEqual([s["title"] for s in report["steps"] if s["kind"] == "boot"],
                         ["boot 1", "boot 2", "boot 3"])  # report.json keeps its titles
        # One unit with `qvn-machine history`: "Took" in seconds, "0.1 s".
        took = page.text.index("Took")
        self.assertNotIn("Took (ms)", page.text)
        cells = [text for text in page.text[took:] if text.endswith(" s")]
        self.assertEqual(len(cells), 3, page.text[took:])
        for cell, entry in zip(cells, reversed(report["history"]["entries"])):
            self.assertEqual(cell, f"{entry['duration_ms'] / 1000:.1f} s")
        # Before and after fill the page's width with their labels in one fixed column, so the
        # values of both line up at every width.
        self.assertIn(".states table{width:100%;table-layout:fixed;", source)
        self.assertRegex(source, r"\.states th\{width:[0-9.]+rem;")

    def test_a_boot_cut_short_before_the_run_is_the_journeys_first_boot(self):
        machine = self.new_machine()
        self.assertSucceeded(machine.run_updater(actions="startUpdate"))
        killed = subprocess.run([MACHINE_TOOL, "reboot", machine.path], capture_output=True,
                                env={**os.environ, "QVN_TEST_CRASH_AT": "clear-target"},
                                timeout=TIMEOUT)
        self.assertEqual(killed.returncode, -9)
        self.assertEqual(machine.qvn_version(), "1.23f20")  # stored before the kill
        _, report, _, _ = self.make_report(machine=machine)
        self.assertEqual(self.kinds(report), [("boot", 1), ("launch", 1)])
        self.assertTrue(report["steps"][0]["outcome"].startswith("an interrupted boot finished"))
        self.assertEqual(report["summary"], "flashed 1.23f17 → 1.23f20 in 1 launch and 1 boot")
        self.assertEqual(len(report["history"]["entries"]), 1)

    def test_a_declined_restart_says_so_and_that_nothing_is_staged(self):
        machine = self.new_machine()
        machine.set("system_event_status", -600)
        _, report, _, _ = self.make_report(machine=machine, stdin="no\n")
        self.assertEqual(report["summary"], "stopped at 1.23f17 after 1 launch and 0 boots: "
                                            "the person declined the restart; nothing is staged")
        self.assertEqual(report["history"]["entries"], [])

    def test_a_run_killed_mid_journey_leaves_a_partial_folder_the_next_run_clears(self):
        for signal_number in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=signal_number.name):
                machine = self.new_machine(name=f"machine-{signal_number.name}")
                out = os.path.join(self.workdir, f"report-{signal_number.name}")
                env = {**self.report_env(), "QT_QPA_PLATFORM": "offscreen"}
                with subprocess.Popen([MACHINE_TOOL, "run", machine.path, "--flash-seconds",
                                       "60", "--report", out], env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True) as run:
                    for line in run.stdout:  # the flash of the first boot takes a minute
                        if line.startswith("[machine] the updater ended"):
                            break
                    time.sleep(0.5)
                    run.send_signal(signal_number)
                    run.wait(timeout=TIMEOUT)
                partial = f".{os.path.basename(out)}.partial-{run.pid}"
                self.assertIn(partial, os.listdir(self.workdir))
                completed = subprocess.run([MACHINE_TOOL, "run", machine.path, "--report", out],
                                           env=self.report_env(), capture_output=True,
                                           timeout=TIMEOUT)
                self.assertEqual(completed.returncode, 0, completed.stderr)
                self.assertNotIn(partial, os.listdir(self.workdir))
                self.assertTrue(os.path.exists(os.path.join(out, "report.json")))

    def test_a_report_inside_the_machine_or_the_bundle_is_refused_before_anything_runs(self):
        machine = self.new_machine()
        bundle = machine.copy_bundle()
        outside = os.path.join(self.workdir, "into-machine")
        os.symlink(machine.path, outside)
        cases = [(os.path.join(machine.path, name), "machine folder")
                 for name in ("boot-target.json", "booting.json", "power.json", "", "root/new")]
        cases += [(os.path.join(outside, "report"), "machine folder"),
                  (os.path.join(bundle, "Contents", "report"), "application bundle"),
                  (bundle, "application bundle")]
        for out, where in cases:
            with self.subTest(out=out):
                completed = subprocess.run([MACHINE_TOOL, "run", machine.path, "--bundle", bundle,
                                            "--report", out], capture_output=True, text=True,
                                           env=self.report_env(), timeout=TIMEOUT)
                self.assertEqual(completed.returncode, 2, completed.stderr)
                self.assertEqual(completed.stdout, "")
                self.assertEqual(completed.stderr.splitlines(),
                                 [f"qvn-machine: the report folder {out} lies within the {where} "
                                  f"{bundle if where.endswith('bundle') else machine.path}; "
                                  "it is not used"])
        self.assertEqual(sorted(os.listdir(machine.path)),
                         sorted(os.listdir(self.new_machine(name="fresh").path)))
        self.assertEqual(machine.qvn_version(), "1.23f17")

    def test_a_report_path_that_is_a_file_says_so(self):
        machine = self.new_machine()
        out = os.path.join(self.workdir, "report.txt")
        with open(out, "w") as f:
            f.write("mine\n")
        completed = subprocess.run([MACHINE_TOOL, "run", machine.path, "--report", out],
                                   capture_output=True, text=True, env=self.report_env(),
                                   timeout=TIMEOUT)
        self.assertEqual(completed.returncode, 1, completed.stderr)
        self.assertIn(f"the report folder {out} is a file, not a folder", completed.stderr)
        with open(out) as f:
            self.assertEqual(f.read(), "mine\n")

    def test_a_refused_model_stops_at_its_alert(self):
        _, report, _, _ = self.make_report(init_args=("--model", "Corvallent9,9"))
        self.assertEqual(self.kinds(report), [("launch", 1)])
        alert = [e for e in report["steps"][0]["entries"] if e["kind"] == "alert"][0]
        self.assertTrue(report["summary"].startswith("stopped at 1.23f17 after 1 launch and 0 boots: "))
        self.assertTrue(report["summary"].endswith(alert["text"]), report["summary"])

    def test_a_hostile_bundle_name_is_shown_not_interpreted(self):
        bundle = self.hostile_bundle()
        out, report, page, source = self.make_report(bundle=bundle)
        self.assertIn(HOSTILE, report["application"])
        self.assertIn(HOSTILE, "".join(page.text))
        self.assertNotIn("b", page.tags)
        self.assertNotIn(HOSTILE, source)
        if CHROMIUM:
            self.assertIn("&lt;b&gt;&amp;\"x\"&lt;/b&gt;", self.browser(out, "--dump-dom"))

    def test_a_journey_in_the_terminal_shows_its_screens_as_escaped_text(self):
        machine = self.new_machine()
        bundle = self.hostile_bundle()
        out = os.path.join(self.workdir, "report")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.workdir,
               "LC_ALL": "C.UTF-8", "QVN_TOOLKIT": "terminal", "TERM": "dumb"}
        status, screen = drive_on_terminal(
            [MACHINE_TOOL, "run", machine.path, "--bundle", bundle, "--report", out], env,
            ["r", "1"])  # the menu's Restart, then the first button of what follows
        self.assertEqual(status, 0, screen)
        with open(os.path.join(out, "report.json"), encoding="utf-8") as f:
            report = json.load(f)
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            source = f.read()
        launch = report["steps"][0]
        self.assertIsNone(launch["note"])
        window = [e for e in launch["entries"] if e["kind"] == "window"][0]["capture"]
        self.assertRegex(window["file"], r"^\d{3}-window\.txt$")
        self.assertIn("== QVN Firmware Update ", window["text"])
        self.assertIn("Current QVN version: 1.23f17", window["text"])
        self.assertIn("New QVN version:     1.23f20", window["text"])
        self.assertNotIn("\x1b", window["text"])
        captures = [e["capture"] for s in report["steps"] for e in s["entries"] if "capture" in e]
        self.assertIn("alert", [c["kind"] for c in captures])
        for capture in captures:
            with open(os.path.join(out, capture["file"]), encoding="utf-8") as f:
                self.assertEqual(f.read(), capture["text"])
        page, parsed = Page(), Captures()
        page.feed(source)
        parsed.feed(source)
        self.assertEqual(parsed.pre, [c["text"] for c in captures])
        self.assertEqual(page.sections,
                         [f"{s['kind']}-{s['number']}" for s in report["steps"]] + ["history"])
        self.assertEqual(page.images, [])
        self.assertIn("Your computer&#39;s", source)  # the capture's own text, escaped
        self.assertNotIn("b", page.tags)
        self.assertNotIn(HOSTILE, source)

    def browser(self, out, *args):
        profile = os.path.join(self.workdir, "chromium-profile")
        command = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", f"--user-data-dir={profile}", "--window-size=800,1200",
                   *args, "file://" + os.path.join(out, "index.html")]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        return subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT).stdout

    def assertDrawnByBrowser(self, out, sections):
        dom = self.browser(out, "--dump-dom")
        for section in sections:
            self.assertIn(f'id="{section}"', dom)
        shot = os.path.join(self.workdir, "page.png")
        self.browser(out, f"--screenshot={shot}")
        self.assertEqual(png_size(shot), (800, 1200))
        self.assertGreater(len(set(png_pixels(shot))), 16, "the page was drawn blank")


def png_pixels(path):
    """The PNG's decompressed scanlines: a blank page holds a handful of distinct bytes."""
    with open(path, "rb") as f:
        data = f.read()[8:]
    idat = b""
    while data:
        length, kind = struct.unpack(">I4s", data[:8])
        if kind == b"IDAT":
            idat += data[8:8 + length]
        data = data[12 + length:]
    return zlib.decompress(idat)


if __name__ == "__main__":
    unittest.main()
