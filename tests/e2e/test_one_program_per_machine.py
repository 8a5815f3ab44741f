"""One program changes one machine at a time: the machine commands and the updater hold the machine
folder's lock; a second program is refused at once with the holder's name (exit 2) or waits with
--wait. Real concurrent processes, many trials with a printed seed."""
import glob
import json
import os
import random
import subprocess
import sys
import time

from harness import BUNDLE, MACHINE_TOOL, TIMEOUT, JourneyTest, updater_of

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
                                        timeout=TIMEOUT)
                self.assertLess(time.monotonic() - started, 2.0, "refused at once")
                self.assertEqual(second.returncode, 2, second.stderr)
                self.assertEqual(second.stderr, f"qvn-machine: the machine {machine.path} is in "
                                 f"use by qvn-machine run, pid {first.pid}\n")
        out, err = first.communicate(timeout=TIMEOUT)
        self.assertEqual(first.returncode, 0, err)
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
