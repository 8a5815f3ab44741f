# SPDX-License-Identifier: MIT
"""Signals while the restart's text prompt waits: an interrupt, a hangup or a termination request is a
refusal (the staging is withdrawn, then the updater ends as the signal ends it; further signals wait
until both steps of the withdrawal are done); once the restart has been accepted a signal changes
nothing, as on a real machine whose shutdown itself sends SIGTERM."""
import fcntl
import os
import random
import select
import signal
import stat
import subprocess
import sys
import termios
import time

from acceptance_support import AcceptanceTest, execs_of, updater_of
from harness import BUNDLE, MACHINE_TOOL, TIMEOUT, Transcript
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
                                   process_group=0, env=machine.env(transcript, actions="startUpdate"))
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


def assertWithdrawn(test, machine):
    """Both steps of the withdrawal done: no boot target, no login item."""
    test.assertIsNone(machine.boot_target())
    test.assertEqual(machine.login_items(), [])


class SecondSignalTest(AcceptanceTest):
    """A second signal soon after the first: at the prompt still, or while the staging is
    withdrawn."""
    start_at_prompt = PromptSignalTest.start_at_prompt
    finish = PromptSignalTest.finish

    def test_a_second_signal_waits_until_the_withdrawal_is_done(self):
        # The second signal comes at the prompt, during the clearing of the boot target or during
        # the removal of the login item, as the delay and the machine's speed fall.
        pairs = ((signal.SIGINT, signal.SIGTERM), (signal.SIGINT, signal.SIGINT),
                 (signal.SIGHUP, signal.SIGTERM))
        seed = random.randrange(1 << 32)
        print(f"{self.id()}: seed {seed}", file=sys.stderr)
        rng = random.Random(seed)
        cases = [(first, second, delay) for first, second in pairs for delay in (0, 1, 2, 3)] * 3
        # A hangup of the updater's whole job, as a shell sends it when its terminal goes: the
        # tool that clears the boot target must not be ended by it either, not even in the moment
        # it is being started, before it has a group of its own (it starts holding the signal).
        cases += [(signal.SIGINT, "job", delay) for delay in (0, 0, 1, 2, 3, 4, 6, 8, 10)] * 2
        rng.shuffle(cases)
        for trial, (first, second, delay) in enumerate(cases):
            name = second if second == "job" else second.name
            with self.subTest(trial=trial, first=first.name, second=name, ms=delay):
                machine = self.new_machine(name=f"machine-{trial}")
                process, transcript = self.start_at_prompt(machine)
                read_until(process.stdout, PROMPT_END)
                process.send_signal(first)
                time.sleep(delay / 1000 + rng.uniform(0, 0.0005))
                if second == "job":
                    os.killpg(process.pid, signal.SIGHUP)
                else:
                    process.send_signal(second)
                t = self.finish(process, transcript)
                # It ends by the first signal. Two that wait together are taken lowest number
                # first, so a hangup (1) that came with the interrupt (2) may be the one it ends by.
                ending = [-first] + ([-signal.SIGHUP] if second == "job" else [])
                self.assertIn(process.returncode, ending, f"seed {seed}")
                self.assertEqual([e["args"] for e in execs_of(t, BOOTMARK)],
                                 [bootmark_args(BUNDLE), ["-clear"]], f"seed {seed}")
                assertWithdrawn(self, machine)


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
        # The window hears the signal itself: the input stays open until the updater has ended.
        process.wait(timeout=TIMEOUT)
        errors = process.stderr.read().decode()
        t = self.finish(process, transcript)
        self.assertEqual(process.returncode, -signal.SIGTERM, errors)
        self.assertNotIn("QSocketNotifier", errors)
        self.assertEqual([e["args"] for e in execs_of(t, BOOTMARK)],
                         [bootmark_args(BUNDLE), ["-clear"]])
        self.assertIsNone(machine.boot_target())


def unlocked(machine, timeout=30.0):
    """True once nothing holds the machine's lock: the updater that inherited it has ended."""
    deadline = time.monotonic() + timeout
    with open(machine.file("machine.lock"), "rb") as lock:
        while time.monotonic() < deadline:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return True
            except BlockingIOError:
                time.sleep(0.01)
    return False


class SessionLeaderTest(AcceptanceTest):
    """`qvn-machine run` in a terminal of its own (ssh -t, a terminal window started for it): run
    leads the session, Ctrl-C reaches run and the updater alike, and the terminal hangs up when it
    goes away."""

    def run_in_terminal(self, machine):
        main, follower = os.openpty()
        transcript = os.path.join(self.workdir, "session.jsonl")

        def lead_the_session():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        process = subprocess.Popen([MACHINE_TOOL, "run", machine.path, "--bundle", BUNDLE],
                                   stdin=follower, stdout=follower, stderr=follower,
                                   preexec_fn=lead_the_session,
                                   env=machine.env(transcript, actions="startUpdate"))
        os.close(follower)
        self.addCleanup(process.kill)
        return process, main

    def read_all(self, main):
        """What the terminal shows until its other end has gone."""
        seen = b""
        while select.select([main], [], [], TIMEOUT)[0]:
            try:
                chunk = os.read(main, 4096)
            except OSError:  # EIO: nothing holds the terminal any more
                break
            if not chunk:
                break
            seen += chunk
        return seen.decode(errors="replace")

    def test_ctrl_c_at_the_prompt_then_the_hangup_leave_nothing_staged(self):
        for hang_up in (False, True):
            with self.subTest(hang_up=hang_up):
                machine = self.new_machine(name=f"machine-{hang_up}")
                machine.set("system_event_status", -600)
                process, main = self.run_in_terminal(machine)

                class Stream:
                    def fileno(self):
                        return main
                read_until(Stream(), PROMPT_END)
                os.write(main, b"\x03")  # the terminal's interrupt character
                if hang_up:
                    time.sleep(0.002)
                    os.close(main)
                    shown = ""
                else:
                    shown = self.read_all(main)
                    os.close(main)
                process.wait(timeout=TIMEOUT)
                self.assertTrue(unlocked(machine))
                assertWithdrawn(self, machine)
                if not hang_up:
                    self.assertIn("Quiting, your firmware will not be updated", shown)
                    self.assertIn("the updater ended with signal 2", shown)
                rebooted = machine.reboot()
                self.assertEqual(rebooted.returncode, 0, rebooted.stderr)
                self.assertEqual(machine.qvn_version(), "1.23f17")
