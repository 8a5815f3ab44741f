"""Signals while the restart's text prompt waits: an interrupt, a hangup or a termination request is a
refusal (the staging is withdrawn, then the updater ends as the signal ends it); once the restart has
been accepted a signal changes nothing, as on a real machine whose shutdown itself sends SIGTERM."""
import os
import select
import signal
import stat
import subprocess
import time

from acceptance_support import AcceptanceTest, execs_of, updater_of
from harness import BUNDLE, TIMEOUT, Transcript
from test_update_start import BOOTMARK, RESTART_PROMPT, bootmark_args, eventually

PROMPT_END = RESTART_PROMPT.rsplit("\n", 1)[-1]


def read_until(stream, text, timeout=30.0):
    """What stream yields until text has appeared in it."""
    seen = b""
    deadline = time.monotonic() + timeout
    while text.encode() not in seen:
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([stream], [], [], remaining)[0]:
            raise AssertionError(f"no {text!r} in {seen!r}")
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            raise AssertionError(f"the output ended before {text!r}: {seen!r}")
        seen += chunk
    return seen.decode()


class PromptSignalTest(AcceptanceTest):

    def start_at_prompt(self, machine, args=()):
        """The updater started on machine, waiting at the restart's text prompt."""
        machine.set("system_event_status", -600)
        transcript = os.path.join(self.workdir, f"signals-{len(os.listdir(self.workdir))}.jsonl")
        process = subprocess.Popen([updater_of(BUNDLE), *args], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=machine.env(transcript, actions="startUpdate"))
        self.addCleanup(process.kill)
        return process, transcript

    def finish(self, process, transcript):
        process.stdin.close()
        process.wait(timeout=TIMEOUT)
        process.stdout.close()
        process.stderr.close()
        return Transcript.read(transcript)

    def test_a_signal_while_the_prompt_waits_withdraws_the_staging(self):
        for sent in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
            with self.subTest(signal=sent.name):
                machine = self.new_machine()
                process, transcript = self.start_at_prompt(machine)
                read_until(process.stdout, PROMPT_END)
                self.assertIsNotNone(machine.boot_target())  # staged while the prompt waits
                process.send_signal(sent)
                t = self.finish(process, transcript)
                self.assertEqual(process.returncode, -sent)
                self.assertEqual([e["args"] for e in execs_of(t, BOOTMARK)],
                                 [bootmark_args(BUNDLE), ["-clear"]])
                self.assertIsNone(machine.boot_target())
                self.assertEqual(machine.login_items(), [])
                self.assertIsNone(machine.power())
                self.assertNotIn("exit", t.kinds())
                rebooted = machine.reboot()
                self.assertEqual(rebooted.returncode, 0, rebooted.stderr)
                self.assertEqual(machine.qvn_version(), "1.23f17")

    def test_a_signal_after_the_restart_was_accepted_changes_nothing(self):
        # The machine's shutdown tool, as a real one, sends SIGTERM to the programs still running.
        for args, typed in (((), b"y\n"), (("-y",), b"")):
            with self.subTest(args=args):
                machine = self.new_machine()
                tool = machine.tool_path("/sbin/shutdown")
                real = machine.tool_path("/sbin/real/shutdown")  # the tool goes by its own name
                os.mkdir(os.path.dirname(real))
                os.rename(tool, real)
                with open(tool, "w", encoding="utf-8") as f:
                    f.write(f'#!/bin/sh\nkill -TERM $PPID\nexec "{real}" "$@"\n')
                os.chmod(tool, stat.S_IRWXU)
                process, transcript = self.start_at_prompt(machine, args)
                process.stdin.write(typed)
                process.stdin.flush()
                self.finish(process, transcript)
                self.assertIn(process.returncode, (0, -signal.SIGTERM))
                self.assertIsNotNone(machine.boot_target())
                self.assertEqual(len(machine.login_items()), 1)
                self.assertEqual(eventually(machine.power)["requested"], "restart")
                rebooted = machine.reboot()
                self.assertEqual(rebooted.returncode, 0, rebooted.stderr)
                self.assertEqual(machine.qvn_version(), "1.23f20")


QT = {"QVN_TOOLKIT": "qt", "QT_QPA_PLATFORM": "offscreen"}


def without_pids(events):
    """The events with the process ids of the tools left out: they differ from run to run."""
    return [{k: v for k, v in e.items() if k != "pid"} for e in events
            if not (e["ev"] == "log" and e["text"].startswith("pid "))]


class WindowPromptTest(PromptSignalTest):
    """With the window shown the question waits where the person is: on the terminal or pipe while
    the window stays live, or in a modal alert when there is no stream to read."""

    def journey(self, stdin, answers=None):
        machine = self.new_machine()
        machine.set("system_event_status", -600)
        result = machine.run_updater(actions="startUpdate", stdin=stdin, answers=answers,
                                     env=QT)
        return machine, result

    def test_without_a_stream_the_question_is_an_alert_answered_as_typed(self):
        for answer, typed in (("1", "y\n"), ("0", "n\n")):
            with self.subTest(answer=answer):
                asked, by_alert = self.journey(None, answers=answer)
                typed_machine, by_typing = self.journey(typed)
                self.assertEqual(by_alert.returncode, 0, by_alert.stderr)
                self.assertEqual(without_pids(by_alert.transcript.events),
                                 without_pids(by_typing.transcript.events))
                # The alert asks: the typed prompt is not printed, the rest is as typed.
                self.assertIn(RESTART_PROMPT, by_typing.stdout)
                self.assertEqual(by_alert.stdout, by_typing.stdout.replace(RESTART_PROMPT, "", 1))
                self.assertEqual(asked.boot_target() is None, answer == "0")

    def test_a_signal_while_the_window_waits_for_the_answer_withdraws_the_staging(self):
        machine = self.new_machine()
        machine.set("system_event_status", -600)
        transcript = os.path.join(self.workdir, "qt.jsonl")
        process = subprocess.Popen([updater_of(BUNDLE)], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=machine.env(transcript, actions="startUpdate", extra=QT))
        self.addCleanup(process.kill)
        read_until(process.stdout, PROMPT_END)
        process.send_signal(signal.SIGTERM)
        t = self.finish(process, transcript)
        self.assertEqual(process.returncode, -signal.SIGTERM)
        self.assertEqual([e["args"] for e in execs_of(t, BOOTMARK)],
                         [bootmark_args(BUNDLE), ["-clear"]])
        self.assertIsNone(machine.boot_target())
