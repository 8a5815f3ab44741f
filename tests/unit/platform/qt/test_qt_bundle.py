# SPDX-License-Identifier: MIT
"""The real updater with the Qt toolkit on the offscreen platform.

Each journey runs twice on fresh machines, once with the scripted toolkit and once with Qt, and the
two transcripts must match event for event: the Qt toolkit drives real widgets but records exactly
what the scripted toolkit records.
"""
import datetime
import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "e2e"))
import harness  # noqa: E402


GERMAN_MONTHS = ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
                 "September", "Oktober", "November", "Dezember"]


def comparable(result):
    """The events of a run, with the process ids of the children it waited for left out."""
    def without_pid(event):
        event = {k: v for k, v in event.items() if k != "pid"}
        if event["ev"] == "log":
            event["text"] = re.sub(r"\bpid 0x[0-9a-f]+", "pid ...", event["text"])
        return event
    return [without_pid(e) for e in result.transcript.events]


class QtBundleTest(harness.JourneyTest):
    def qt_env(self, **extra):
        env = {"QVN_TOOLKIT": "qt", "QT_QPA_PLATFORM": "offscreen",
               "XDG_RUNTIME_DIR": self.workdir}
        env.update(extra)
        return env

    def own_machine(self):
        """A machine in a work folder of its own, so its transcripts are its own."""
        workdir = tempfile.mkdtemp(dir=self.workdir)
        return harness.Machine(workdir)

    def run_both(self, args=(), answers=None, actions="", qt_extra=None, both_extra=None):
        scripted, qt = self.own_machine(), self.own_machine()
        expected = scripted.run_updater(args, answers=answers, actions=actions, env=both_extra)
        got = qt.run_updater(args, answers=answers, actions=actions,
                             env=self.qt_env(**(both_extra or {}), **(qt_extra or {})))
        return expected, got

    def test_journeys_record_what_the_scripted_toolkit_records(self):
        journeys = [
            ("launch to the window", (), None, ""),
            ("quit refused at the confirmation", (), "0", "quit"),
            ("Quit button refused, then the menu's Quit granted", (), "0,1", "cancel,quit"),
            ("print and about", (), None, "print,about"),
            ("update start", (), None, "startUpdate"),
            ("dialog preview", ("-showdialogs",), "1,-1", ""),
            # The window's own title stays the product's name in every language.
            ("dialog preview in German", ("-showdialogs",), "1,-1", "", {"LANGUAGE": "de"}),
        ]
        for name, args, answers, actions, *both_extra in journeys:
            with self.subTest(name):
                pdf = os.path.join(self.workdir, "instructions.pdf")
                expected, got = self.run_both(args, answers, actions, {"QVN_PRINT_TO": pdf},
                                              *both_extra)
                self.assertEqual(got.returncode, expected.returncode, got)
                self.assertEqual(comparable(got), comparable(expected))

    def test_launch_shows_the_window_with_versions_and_instructions(self):
        machine = self.new_machine()
        shots = os.path.join(self.workdir, "shots")
        result = machine.run_updater(actions="", env=self.qt_env(QVN_SCREENSHOTS=shots))
        self.assertEqual(result.returncode, 0, result)
        events = result.transcript
        self.assertEqual(events.of("title")[-1]["text"], "QVN Firmware Update 1.0")
        labels = {e["name"]: e["text"] for e in events.of("label")}
        self.assertEqual(labels, {"fibCurrentVersion": "1.23f17", "fibNewVersion": "1.23f20"})
        self.assertTrue(events.of("instructions")[-1]["text"].startswith(
            "To update the QVN firmware on your Corvallent:\n\n"))
        self.assertEqual(events.kinds()[-3:], ["center", "show", "idle"])
        self.assertEqual(sorted(os.listdir(shots)), ["001-window.png"])

    def test_a_refused_quit_leaves_the_window_and_a_granted_one_ends(self):
        for answer, ending in (("0", ["terminate", "idle"]),
                               ("1", ["terminate", "will-terminate", "exit"])):
            with self.subTest(answer=answer):
                machine = self.own_machine()
                result = machine.run_updater(answers=answer, actions="quit", env=self.qt_env())
                self.assertEqual(result.returncode, 0, result)
                self.assertEqual(result.transcript.alerts()[-1]["message"],
                                 "Are you sure you want to quit?")
                self.assertEqual(result.transcript.kinds()[-len(ending):], ending)
                self.assertEqual(result.transcript.of("terminate")[-1]["answer"], int(answer))

    def test_print_writes_the_pdf_with_fit_pagination(self):
        machine = self.new_machine()
        pdf = os.path.join(self.workdir, "instructions.pdf")
        result = machine.run_updater(actions="print", env=self.qt_env(QVN_PRINT_TO=pdf))
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(result.transcript.of("print"), [
            {"ev": "print", "horizontal_pagination": 1}])
        with open(pdf, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")

    def test_print_heads_each_page_with_the_update_and_numbers_it_in_the_persons_language(self):
        today = datetime.date.today()
        cases = {  # LANGUAGE: the heading's captions and a word of today's date
            "": (["Current QVN version:", "New QVN version:", "Machine model:", "Date:"],
                 today.strftime("%B")),
            "de": (["Aktuelle QVN-Version:", "Neue QVN-Version:", "Computermodell:", "Datum:"],
                   GERMAN_MONTHS[today.month - 1]),
        }
        for language, (captions, month) in cases.items():
            with self.subTest(language or "en"):
                machine = self.own_machine()
                pdf = os.path.join(machine.workdir, "instructions.pdf")
                result = machine.run_updater(actions="print", env=self.qt_env(
                    QVN_PRINT_TO=pdf, LANGUAGE=language))
                self.assertEqual(result.returncode, 0, result)
                text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                                      text=True, check=True).stdout
                lines = [" ".join(line.split()) for line in text.splitlines() if line.strip()]
                self.assertEqual(lines[1:4], [f"{captions[0]} 1.23f17", f"{captions[1]} 1.23f20",
                                              f"{captions[2]} Corvallent1,1"])
                self.assertTrue(lines[4].startswith(captions[3]) and month in lines[4]
                                and str(today.year) in lines[4], lines[4])
                self.assertEqual(lines[-1].replace(" ", ""), "1/1")  # pdftotext drops the blanks
                self.assertIn(lines[5][:12], result.transcript.of("instructions")[0]["text"])

    def test_an_offscreen_run_keeps_the_platform_notes_off_standard_error_and_nothing_else(self):
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime)
        os.chmod(runtime, 0o777)  # Qt warns about a runtime folder others may write to
        result = self.new_machine().run_updater(
            actions="print,about,cancel", answers="1",
            env=self.qt_env(XDG_RUNTIME_DIR=runtime,
                            QVN_PRINT_TO=os.path.join(self.workdir, "p.pdf")))
        self.assertEqual(result.returncode, 0, result)
        self.assertNotIn("This plugin does not support", result.stderr)
        self.assertIn("QStandardPaths: wrong permissions on runtime directory", result.stderr)
        # Without a runtime folder Qt picks one of its own and says so: dropped as well.
        env = self.qt_env()
        del env["XDG_RUNTIME_DIR"]
        unset = self.own_machine().run_updater(actions="cancel", answers="1", env=env)
        self.assertEqual(unset.returncode, 0, unset)
        self.assertNotIn("XDG_RUNTIME_DIR", unset.stderr)

    def test_a_launch_loads_print_support_only_when_the_person_prints(self):
        for actions, loaded in (("", False), ("print", True)):
            with self.subTest(actions or "no print"):
                machine = self.own_machine()
                trace = os.path.join(machine.workdir, "trace")
                result = machine.run_updater(actions=actions, env=self.qt_env(
                    LD_DEBUG="files", LD_DEBUG_OUTPUT=trace,
                    QVN_PRINT_TO=os.path.join(machine.workdir, "p.pdf")))
                self.assertEqual(result.returncode, 0, result)
                opened = "".join(open(f).read() for f in glob.glob(trace + ".*"))
                self.assertIn("libQt6Widgets", opened)
                self.assertEqual("libQt6PrintSupport" in opened, loaded)

    def test_dialog_preview_saves_a_screenshot_of_each_of_its_25_alerts(self):
        machine = self.new_machine()
        shots = os.path.join(self.workdir, "shots")
        result = machine.run_updater(["-showdialogs"], actions="",
                                     env=self.qt_env(QVN_SCREENSHOTS=shots))
        self.assertEqual(result.returncode, 0, result)
        alerts = sorted(glob.glob(os.path.join(shots, "*-alert.png")))
        self.assertEqual(len(alerts), 25)
        self.assertEqual(len(result.transcript.alerts()), 25)
        self.assertEqual([os.path.basename(a)[:3] for a in alerts],
                         [f"{n:03d}" for n in range(1, 26)])
        for alert in alerts:
            with open(alert, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_fifo_as_the_icon_is_an_icon_that_cannot_be_read(self):
        machine = self.new_machine()
        bundle = machine.copy_bundle()
        icon = os.path.join(bundle, "Contents", "Resources", "qvn-updater.png")
        os.remove(icon)
        os.mkfifo(icon)
        transcript = os.path.join(self.workdir, "fifo-icon.jsonl")
        result = subprocess.run([harness.updater_of(bundle)], capture_output=True, text=True,
                                env=machine.env(transcript, actions="", extra=self.qt_env()),
                                timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("show", harness.Transcript.read(transcript).kinds())

    def test_an_answer_for_a_button_the_alert_lacks_stops_with_status_3(self):
        machine = self.new_machine()
        result = machine.run_updater(answers="-1", actions="quit", env=self.qt_env())
        self.assertEqual(result.returncode, 3, result)
        self.assertIn("other button", result.stderr)

    def test_the_restart_question_in_an_alert_prints_no_typed_prompt(self):
        # No stream to read (stdin is /dev/null): the alert asks, so standard output has no
        # "Type 'y'" prompt, and what it has ends with a line feed.
        for answer, quitting in (("1", False), ("0", True)):
            with self.subTest(answer=answer):
                machine = self.own_machine()
                machine.set("system_event_status", -600)
                result = machine.run_updater(answers=answer, actions="startUpdate", stdin=None,
                                             env=self.qt_env())
                self.assertEqual(result.returncode, 0, result)
                self.assertNotIn("Type 'y'", result.stdout)
                self.assertNotIn("(y):", result.stdout)
                self.assertTrue(result.stdout.endswith("\n"), result.stdout)
                self.assertEqual("Quiting, your firmware will not be updated" in result.stdout,
                                 quitting)

    def test_a_display_that_has_gone_falls_back_or_stops_with_status_3(self):
        machine = self.new_machine()
        transcript = os.path.join(self.workdir, "fallback.jsonl")
        env = machine.env(transcript, actions="", extra={"DISPLAY": ":65000"})
        del env["QVN_TOOLKIT"]
        fallback = subprocess.run([harness.updater_of(harness.BUNDLE)], env=env, text=True,
                                  capture_output=True, stdin=subprocess.DEVNULL,
                                  timeout=harness.TIMEOUT)
        self.assertEqual(fallback.returncode, 0, fallback.stderr)
        self.assertEqual(harness.Transcript.read(transcript).kinds()[-1], "idle")

        chosen = machine.run_updater(actions="", env={"QVN_TOOLKIT": "qt", "DISPLAY": ":65000"})
        self.assertEqual(chosen.returncode, 3, chosen)
        self.assertIn("qt", chosen.stderr)


if __name__ == "__main__":
    unittest.main()
