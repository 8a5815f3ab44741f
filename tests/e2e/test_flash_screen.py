# SPDX-License-Identifier: MIT
"""The flasher's screen at boot: the progress bar on a terminal (through a pseudo-terminal), the
window on the offscreen platform (its screenshots), and the plain lines without a terminal; and
qvn-machine's messages that say what to do."""
import fcntl
import os
import pty
import re
import struct
import subprocess
import termios
import time
import unittest
import zlib

from harness import BUILD_DIR, MACHINE_TOOL, TIMEOUT, JourneyTest

WINDOW_MODULE = os.path.join(BUILD_DIR, "bin", "libqvn-flash-window-qt.so")
WARNING = "Do not power off the machine until the flasher has finished."
NEXT_STEP = "After the restart, the updater opens and offers the update again."
STAGES = ["Checking the payload", "Writing the firmware", "Verifying", "Restarting"]
# machine.json's flasher plan, the stages the screen reaches, its ending, the plain line.
OUTCOMES = {
    "success": ({"result": "success"}, STAGES, ["Update complete",
                "The QVN firmware 1.23f20 was written."],
                "[machine] boot: the flasher wrote QVN firmware 1.23f20\n"),
    "aborted": ({"result": "aborted", "line": 7}, STAGES[:2], ["Update interrupted",
                "The flash was interrupted (0x8000000000000015).",
                "The QVN firmware was not changed.", NEXT_STEP],
                "[machine] boot: the flash was aborted; record line 7, error 0x8000000000000015\n"),
    "error": ({"result": "error", "error": "0x800000000000000E", "line": 300}, STAGES[:2],
              ["Update failed", "The flasher reported error 0x800000000000000e.",
               "The QVN firmware was not changed.", NEXT_STEP],
              "[machine] boot: the flash failed; record line 300, error 0x800000000000000e\n"),
}


def run_in_terminal(args, env, columns=None, on_output=None):
    """Runs args with a pseudo-terminal (of the given columns) as its standard streams; answers
    (exit status, output). on_output(terminal, output so far) is called as output comes, with the
    terminal's end to type at."""
    master, slave = os.openpty()
    if columns:
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    process = subprocess.Popen(args, env=env, stdin=slave, stdout=slave, stderr=slave,
                               start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    output = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the child has gone and closed the terminal
            break
        if not chunk:
            break
        output += chunk
        if on_output:
            on_output(master, output.decode(errors="replace"))
    os.close(master)
    return process.wait(timeout=TIMEOUT), output.decode()


def catalogue(language):
    """The one-line entries of the shipped catalogue of language: {msgid: msgstr}."""
    path = os.path.join(os.path.dirname(__file__), "..", "..", "locale", language + ".po")
    with open(path, encoding="utf-8") as f:
        return dict(re.findall(r'^msgid "(.+)"\nmsgstr "(.+)"$', f.read(), re.MULTILINE))


def png_is_blank(path):
    """True when every decoded byte of the PNG's image data is the same (a blank image)."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, at = b"", 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            chunks += data[at + 8:at + 8 + length]
        at += 12 + length
    pixels = zlib.decompress(chunks)
    return len(set(pixels[1:])) <= 2  # the filter byte of each row aside


class FlashScreenTest(JourneyTest):

    def staged_machine(self, plan, name="machine"):
        machine = self.new_machine(name=name)
        machine.set("flasher", plan)
        staged = machine.run_updater(actions="startUpdate")
        self.assertIsNotNone(machine.boot_target(), staged)
        return machine

    def boot_env(self, machine, extra=None):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.workdir,
               "LC_ALL": "C.UTF-8", "QVN_ACTIONS": ""}
        env.update(extra or {})
        return env

    def test_the_terminal_shows_the_stages_and_the_outcome(self):
        for name, (plan, stages, ending, _) in OUTCOMES.items():
            with self.subTest(name):
                machine = self.staged_machine(plan, name)
                status, output = run_in_terminal([MACHINE_TOOL, "reboot", machine.path],
                                                 self.boot_env(machine))
                self.assertEqual(status, 0, output)
                self.assertIn("QVN Flasher: QVN firmware r41.qvn, 1.23f17 \u2192 1.23f20", output)
                self.assertIn("Do not power off the machine", output)
                for stage in STAGES:
                    (self.assertIn if stage in stages else self.assertNotIn)(stage, output)
                self.assertIn("\r\x1b[K", output)  # the bar is redrawn in place
                shown = [line.strip() for line in output.splitlines()]
                index = shown.index(ending[0])
                self.assertEqual(shown[index:index + len(ending)], ending)
                self.assertIn(OUTCOMES[name][3].strip(), output)

    def test_the_terminal_speaks_every_shipped_language_and_the_plain_line_stays(self):
        for language in ("de", "fr", "es", "it", "ja"):
            with self.subTest(language):
                texts = catalogue(language)
                machine = self.staged_machine({"result": "success"}, language)
                status, output = run_in_terminal(
                    [MACHINE_TOOL, "reboot", machine.path],
                    self.boot_env(machine, {"LANGUAGE": language}))
                self.assertEqual(status, 0, output)
                for english in STAGES + ["Update complete", WARNING]:
                    self.assertIn(texts[english], output)
                    self.assertNotIn(english, output)
                self.assertIn(texts["The QVN firmware %@ was written."].replace("%@", "1.23f20"),
                              output)
                self.assertIn(texts["QVN firmware %@"].replace("%@", "r41.qvn"), output)
                self.assertIn(OUTCOMES["success"][3].strip(), output)

    def test_the_progress_line_is_redrawn_in_place_on_any_terminal_width(self):
        for columns in (20, 40, 61, 100):
            with self.subTest(columns=columns):
                machine = self.staged_machine({"result": "success"}, f"width-{columns}")
                status, output = run_in_terminal([MACHINE_TOOL, "reboot", machine.path],
                                                 self.boot_env(machine), columns)
                self.assertEqual(status, 0, output)
                drawn = output.split("\r\x1b[K")[1:]
                drawn[-1] = drawn[-1].split("\r\n")[0]  # the last one ends with the outcome
                self.assertGreater(len(drawn), 50)
                for line in drawn:
                    self.assertLess(len(line), columns, repr(line))
                    self.assertNotIn("\n", line)
                self.assertIn("100%", drawn[-1])

    def test_an_interrupt_during_the_flash_is_answered_and_the_flash_goes_on(self):
        machine = self.staged_machine({"result": "success"})
        sent = []

        def interrupt_while_writing(terminal, output):
            if not sent and "Writing the firmware" in output:
                sent.append(True)
                os.write(terminal, b"\x03")  # Ctrl-C: the terminal sends SIGINT

        status, output = run_in_terminal(
            [MACHINE_TOOL, "reboot", machine.path, "--flash-seconds", "2"],
            self.boot_env(machine), 100, interrupt_while_writing)
        self.assertEqual(status, 0, output)
        self.assertTrue(sent)
        lines = [line.split("\r\x1b[K")[-1] for line in output.split("\r\n")]
        refusals = [line for line in lines if "cannot be interrupted" in line]
        self.assertEqual(len(refusals), 1, output)
        left = re.fullmatch(r"The flash cannot be interrupted: about (\d) seconds left\.",
                            refusals[0])
        self.assertIsNotNone(left, refusals[0])
        self.assertIn(int(left.group(1)), (3, 4, 5))  # up to 2 s of writing and 2.5 s of outcome
        self.assertIn("Update complete", lines)
        self.assertNotIn("^C", output)  # not echoed into the progress line
        self.assertEqual(machine.qvn_version(), "1.23f20")

    def test_at_forty_and_twenty_columns_every_line_is_wrapped_between_words(self):
        for columns in (40, 20):
            with self.subTest(columns=columns):
                machine = self.staged_machine(OUTCOMES["success"][0], f"narrow-{columns}")
                sent = []

                def interrupt_while_writing(terminal, output):
                    if not sent and "%" in output:  # the progress line is drawn
                        sent.append(True)
                        os.write(terminal, b"\x03")

                status, output = run_in_terminal(
                    [MACHINE_TOOL, "reboot", machine.path, "--flash-seconds", "2"],
                    self.boot_env(machine), columns, interrupt_while_writing)
                self.assertEqual(status, 0, output)
                # The rows as the terminal keeps them: each progress line drawn over the last.
                rows = [row.split("\r\x1b[K")[-1] for row in output.split("\r\n")]
                shown = [row for row in rows if not row.startswith("[machine]")]
                for row in shown:
                    self.assertLessEqual(len(row), columns, row)
                words = " ".join(" ".join(shown).split())
                for text in ["QVN Flasher: QVN firmware r41.qvn, 1.23f17 \u2192 1.23f20", WARNING,
                             *OUTCOMES["success"][2]]:
                    self.assertIn(text, words)
                self.assertRegex(words, r"The flash cannot be interrupted: about \d seconds left\.")

    def test_the_outcome_stays_on_the_terminal_long_enough_to_read(self):
        machine = self.staged_machine({"result": "aborted", "line": 7})
        seen = {}

        def note_times(terminal, output):
            for text in ("Update interrupted", "[machine] boot:"):
                if text in output:
                    seen.setdefault(text, time.monotonic())

        status, output = run_in_terminal(
            [MACHINE_TOOL, "reboot", machine.path, "--flash-seconds", "1"],
            self.boot_env(machine), 80, note_times)
        self.assertEqual(status, 0, output)
        self.assertGreaterEqual(seen["[machine] boot:"] - seen["Update interrupted"], 2.4)

    def test_without_a_terminal_only_the_plain_lines_are_written(self):
        for name, (plan, _, _, line) in OUTCOMES.items():
            with self.subTest(name):
                machine = self.staged_machine(plan, name)
                result = subprocess.run([MACHINE_TOOL, "reboot", machine.path], text=True,
                                        capture_output=True, env=self.boot_env(machine),
                                        timeout=TIMEOUT)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, line, ""))

    @unittest.skipUnless(os.path.exists(WINDOW_MODULE), "the Qt flash window is not built")
    def test_the_window_offscreen_leaves_nonblank_screenshots(self):
        for name, (plan, _, _, line) in OUTCOMES.items():
            with self.subTest(name):
                machine = self.staged_machine(plan, name)
                shots = os.path.join(self.workdir, "shots-" + name)
                result = subprocess.run(
                    [MACHINE_TOOL, "reboot", machine.path], text=True, capture_output=True,
                    env=self.boot_env(machine, {"QT_QPA_PLATFORM": "offscreen",
                                                "QVN_SCREENSHOTS": shots}), timeout=TIMEOUT)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, line, ""))
                files = sorted(os.listdir(shots))
                self.assertEqual(files, ["001-flash.png", "002-flash-result.png"])
                for file in files:
                    self.assertFalse(png_is_blank(os.path.join(shots, file)), file)

    @unittest.skipUnless(os.path.exists(WINDOW_MODULE), "the Qt flash window is not built")
    def test_the_window_holds_the_outcome_long_enough_to_read(self):
        machine = self.staged_machine({"result": "error", "error": "0x800000000000000E",
                                       "line": 300})
        shots = os.path.join(self.workdir, "shots")
        result = subprocess.run(
            [MACHINE_TOOL, "reboot", machine.path, "--flash-seconds", "1"], text=True,
            capture_output=True, timeout=TIMEOUT,
            env=self.boot_env(machine, {"QT_QPA_PLATFORM": "offscreen", "QVN_SCREENSHOTS": shots}))
        ended = time.time()
        self.assertEqual(result.returncode, 0, result)
        shown = os.path.getmtime(os.path.join(shots, "002-flash-result.png"))
        self.assertGreaterEqual(ended - shown, 2.4)

    def test_flash_seconds_is_checked_and_sets_the_length(self):
        machine = self.staged_machine({"result": "success"})
        for bad in ["x", "-1", "601", "1.5"]:
            result = subprocess.run([MACHINE_TOOL, "reboot", machine.path, "--flash-seconds", bad],
                                    text=True, capture_output=True, timeout=TIMEOUT)
            self.assertEqual(result.returncode, 1, result)
            self.assertIn("--flash-seconds takes a whole number", result.stderr)
        self.assertIsNotNone(machine.boot_target())  # nothing was booted
        result = subprocess.run([MACHINE_TOOL, "reboot", machine.path, "--flash-seconds", "1"],
                                text=True, capture_output=True, env=self.boot_env(machine),
                                timeout=TIMEOUT)
        self.assertEqual(result.stdout, OUTCOMES["success"][3])


class MachineMessagesTest(JourneyTest):

    def test_a_folder_without_a_machine_names_init(self):
        empty = os.path.join(self.workdir, "empty")
        os.mkdir(empty)
        for command in ["show", "reboot", "run", "history"]:
            result = subprocess.run([MACHINE_TOOL, command, empty], text=True,
                                    capture_output=True, timeout=TIMEOUT)
            self.assertEqual(result.returncode, 2, result)
            self.assertIn("there is no machine in " + empty, result.stderr)
            self.assertIn("qvn-machine init " + empty, result.stderr)

    def test_an_unknown_command_says_so_before_the_usage(self):
        result = subprocess.run([MACHINE_TOOL, "boot"], text=True, capture_output=True,
                                timeout=TIMEOUT)
        self.assertEqual(result.returncode, 2)
        self.assertTrue(result.stderr.startswith('qvn-machine: unknown command "boot"\nusage:'),
                        result.stderr)

    def test_a_restart_outside_run_says_how_to_go_on(self):
        machine = self.new_machine()
        alone = machine.run_updater(actions="startUpdate")
        self.assertIn("qvn-machine reboot " + machine.path, alone.stderr)
        self.assertIn("qvn-machine run " + machine.path, alone.stderr)
        run = self.new_machine(name="run").run(actions="startUpdate")
        self.assertEqual(run.stderr, "", run)
        self.assertEqual(run.stdout.count("[machine] boot 1: the flasher wrote"), 1, run)


if __name__ == "__main__":
    unittest.main()
