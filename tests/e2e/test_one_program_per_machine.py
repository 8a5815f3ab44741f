# SPDX-License-Identifier: MIT
"""One program changes one machine at a time: the machine commands and the updater hold the machine
folder's lock; a second program is refused at once with the holder's name (exit 2) or waits with
--wait. Real concurrent processes, many trials with a printed seed."""
import fcntl
import glob
import json
import os
import random
import signal
import subprocess
import sys
import time
import unittest

from harness import BUILD_DIR, BUNDLE, MACHINE_TOOL, TIMEOUT, JourneyTest, updater_of

WINDOW_MODULE = os.path.join(BUILD_DIR, "bin", "libqvn-flash-window-qt.so")
# Without a display named, a refusal is the line on standard error alone.
NO_DISPLAY = {name: value for name, value in os.environ.items()
              if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}

TRIALS = 12


class OneProgramPerMachineTest(JourneyTest):

    def start(self, machine, *args, env=None):
        return subprocess.Popen([MACHINE_TOOL, *args], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True,
                                env=machine.env(os.path.join(self.workdir, "t.jsonl"),
                                                actions="startUpdate", extra=env))

    def wait_for_holder(self, machine, holder, timeout=30.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with open(machine.file("machine.lock"), encoding="utf-8") as f:
                    if f.read().startswith(holder):
                        return
            except FileNotFoundError:
                pass
            time.sleep(0.01)
        self.fail(f"{holder} never held the machine")

    def assertFlashedOnce(self, machine):
        self.assertEqual(machine.qvn_version(), "1.23f20")
        self.assertEqual(machine.flash_record(), "0" * 32)
        self.assertEqual(machine.read_json("flasher-boots.json"), {"boots": 1})
        self.assertIsNone(machine.boot_target())
        self.assertIsNone(machine.power())
        self.assertEqual(machine.login_items(), [])
        self.assertEqual(glob.glob(os.path.join(machine.path, "**", ".*.*"), recursive=True), [])

    def test_a_second_program_is_refused_at_once_naming_the_holder(self):
        machine = self.new_machine()
        first = self.start(machine, "run", machine.path, "--flash-seconds", "4")
        self.wait_for_holder(machine, "qvn-machine run")
        for command in (["run", machine.path], ["reboot", machine.path], ["show", machine.path],
                        ["init", machine.path]):
            with self.subTest(command=command[0]):
                started = time.monotonic()
                second = subprocess.run([MACHINE_TOOL, *command], capture_output=True, text=True,
                                        env=NO_DISPLAY, timeout=TIMEOUT)
                self.assertLess(time.monotonic() - started, 2.0, "refused at once")
                self.assertEqual(second.returncode, 2, second.stderr)
                self.assertEqual(second.stderr, f"qvn-machine: the machine {machine.path} is in "
                                 f"use by qvn-machine run, pid {first.pid}\n")
        out, err = first.communicate(timeout=TIMEOUT)
        self.assertEqual(first.returncode, 0, err)
        self.assertFlashedOnce(machine)

    @unittest.skipUnless(os.path.exists(WINDOW_MODULE), "the Qt flash window is not built")
    def test_a_second_start_without_a_terminal_also_says_so_in_a_window_alert(self):
        # Started from the desktop: standard input is /dev/null, standard error goes nowhere a
        # person looks. The alert is shown, painted (its screenshot) and closed by automation.
        machine = self.new_machine()
        first = self.start(machine, "run", machine.path, "--flash-seconds", "4")
        self.wait_for_holder(machine, "qvn-machine run")
        shots = os.path.join(self.workdir, "shots")
        os.mkdir(shots)
        for name, display, taken in (("no display", {}, []),
                                     ("offscreen", {"QT_QPA_PLATFORM": "offscreen"},
                                      ["001-alert.png"])):
            with self.subTest(name):
                second = subprocess.run(
                    [MACHINE_TOOL, "run", machine.path], stdin=subprocess.DEVNULL,
                    capture_output=True, text=True, timeout=TIMEOUT,
                    env=machine.env(os.path.join(self.workdir, "t2.jsonl"), actions="",
                                    extra={"QVN_SCREENSHOTS": shots, **display}))
                self.assertEqual(second.returncode, 2, second.stderr)
                self.assertEqual(second.stderr, f"qvn-machine: the machine {machine.path} is in "
                                 f"use by qvn-machine run, pid {first.pid}\n")
                self.assertEqual(second.stdout, "")
                self.assertEqual(sorted(os.listdir(shots)), taken)
        self.assertFalse(os.path.exists(os.path.join(self.workdir, "t2.jsonl")))
        first.communicate(timeout=TIMEOUT)
        self.assertEqual(first.returncode, 0)
        self.assertFlashedOnce(machine)

    def test_with_wait_the_second_program_runs_after_the_first(self):
        machine = self.new_machine()
        first = self.start(machine, "run", machine.path, "--flash-seconds", "2")
        self.wait_for_holder(machine, "qvn-machine run")
        second = self.start(machine, "run", machine.path, "--wait")
        out, err = second.communicate(timeout=TIMEOUT)
        self.assertEqual(second.returncode, 0, err)
        first.communicate(timeout=TIMEOUT)
        self.assertEqual(first.returncode, 0)
        self.assertIn("the journey ends", out)
        self.assertFlashedOnce(machine)

    def test_the_refusal_names_the_live_holder_after_run_was_killed(self):
        # The updater run started waits at the restart's text prompt, holding the machine it was
        # handed; run is killed, the updater stays.
        machine = self.new_machine()
        machine.set("system_event_status", -600)
        run = subprocess.Popen([MACHINE_TOOL, "run", machine.path, "--bundle", BUNDLE],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL,
                               env=machine.env(os.path.join(self.workdir, "t.jsonl"),
                                               actions="startUpdate"))
        self.addCleanup(run.kill)
        seen = b""
        while b"(y):" not in seen:
            chunk = run.stdout.read1(4096)
            self.assertTrue(chunk, seen)
            seen += chunk
        with open(f"/proc/{run.pid}/task/{run.pid}/children", encoding="ascii") as f:
            updater = int(f.read().split()[0])
        run.send_signal(signal.SIGKILL)
        run.wait(timeout=TIMEOUT)
        refused = machine.show()
        self.assertEqual(refused.returncode, 2, refused.stderr)
        self.assertEqual(refused.stderr, f"qvn-machine: the machine {machine.path} is in use by "
                         f"qvn-updater, pid {updater}\n")
        run.stdin.close()  # the end of the input refuses the restart: the updater withdraws, ends
        deadline = time.monotonic() + TIMEOUT
        while os.path.exists(f"/proc/{updater}") and time.monotonic() < deadline:
            time.sleep(0.01)
        run.stdout.close()
        self.assertIsNone(machine.boot_target())

    def test_a_standalone_updater_does_not_change_a_machine_shown_meanwhile(self):
        # The machine held shared, as show holds it while it reads: the updater's change waits for
        # it, then is refused; nothing is staged.
        machine = self.new_machine()
        with open(machine.file("machine.lock"), "r+", encoding="utf-8") as lock:
            fcntl.flock(lock, fcntl.LOCK_SH)
            lock.write(f"qvn-machine show, pid {os.getpid()}\n")
            lock.flush()
            updater = subprocess.run([updater_of(BUNDLE)], capture_output=True, text=True,
                                     timeout=TIMEOUT,
                                     env=machine.env(os.path.join(self.workdir, "t.jsonl"),
                                                     actions="startUpdate"))
        self.assertEqual(updater.returncode, 2, updater.stderr)
        self.assertIn(f"the machine {machine.path} is in use by qvn-machine show, pid "
                      f"{os.getpid()}", updater.stderr)
        self.assertIsNone(machine.boot_target())
        self.assertEqual(machine.login_items(), [])

    def trials(self):
        """TRIALS rounds with a random generator whose seed is printed, to replay a failure."""
        seed = random.randrange(1 << 32)
        print(f"{self.id()}: seed {seed}", file=sys.stderr)
        rng = random.Random(seed)
        for trial in range(TRIALS):
            yield trial, rng

    def test_programs_started_together_change_the_machine_one_at_a_time(self):
        for trial, rng in self.trials():
            machine = self.new_machine(name=f"machine-{trial}")
            runs = []
            for _ in range(2):
                runs.append(self.start(machine, "run", machine.path))
                time.sleep(rng.uniform(0, 0.05))
            for process in runs:
                out, err = process.communicate(timeout=TIMEOUT)
                refused = f"the machine {machine.path} is in use by "
                self.assertTrue(process.returncode == 0 or
                                (process.returncode == 2 and refused in err), err)
            self.assertFlashedOnce(machine)

    def test_updaters_started_together_make_one_default_machine(self):
        for trial, rng in self.trials():
            home = os.path.join(self.workdir, f"home-{trial}")
            os.mkdir(home)
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                   "LC_ALL": "C.UTF-8", "QVN_TOOLKIT": "scripted"}
            env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
            updaters = []
            for _ in range(3):
                updaters.append(subprocess.Popen([updater_of(BUNDLE)], env=env, text=True,
                                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE))
                time.sleep(rng.uniform(0, 0.01))
            for process in updaters:
                out, err = process.communicate(timeout=TIMEOUT)
                self.assertEqual(process.returncode, 0, err)
            state = os.path.join(home, ".local", "state", "qvn-updater")
            self.assertEqual(sorted(os.listdir(state)), ["machine"])
            with open(os.path.join(state, "machine", "machine.json"), encoding="utf-8") as f:
                json.load(f)
