# SPDX-License-Identifier: MIT
"""A boot killed at each of its steps (QVN_TEST_CRASH_AT, honoured by qvn-machine for tests only):
the next boot finishes it, the flasher runs once for the staging and its result is kept."""
import json
import os
import re
import signal
import subprocess
import unittest

from harness import BUNDLE, MACHINE_TOOL, TIMEOUT, JourneyTest, Machine

# The boot's steps in order; qvn-machine dies just before the named one.
BOOT_STEPS = ["claim-target", "write-journal", "store-result", "count-boot", "append-history",
              "clear-target", "clear-power", "close-journal"]
OPTIONS = '"-wv -LoadApp efi-vorlix-payload0-data -restart"'
# The plan's first entry: a flasher that runs twice for one staging would reach the second.
ABORTED_AT_LINE_7 = "0700000000000000" "1500000000000080"
BOOT_FILES = ["boot-target.json", "booting.json", "boot-journal.json", "power.json"]


class InterruptedBootTest(JourneyTest):
    def new_machine(self, name):
        machine = Machine(self.workdir, name)
        machine.set("flasher", [{"result": "aborted", "line": 7}, {"result": "success"}])
        return machine

    def stage(self, machine):
        resources = os.path.join(BUNDLE, "Contents", "Resources")
        env = {"PATH": "/usr/bin:/bin", "QVN_MACHINE": machine.path}
        for tool, args in [("/usr/sbin/bootmark", ["-mount", "/", "-firmware",
                                                   os.path.join(resources, "QvnFlasher.efi"),
                                                   "-payload", os.path.join(resources, "r41.qvn"),
                                                   "-options", OPTIONS]),
                           ("/sbin/shutdown", ["-r", "now"])]:
            completed = machine_run([machine.tool_path(tool), *args], env)
            self.assertEqual(completed.returncode, 0, completed.stderr)

    def reboot(self, machine, crash_at=None):
        env = {"PATH": "/usr/bin:/bin"}
        if crash_at:
            env["QVN_TEST_CRASH_AT"] = crash_at
        return machine_run([MACHINE_TOOL, "reboot", machine.path], env)

    def history(self, machine):
        with open(machine.file("flash-history.jsonl"), encoding="utf-8") as f:
            return [(entry["boot"], entry["outcome"]) for entry in map(json.loads, f)]

    def test_a_boot_killed_at_any_step_is_finished_by_the_next_with_one_flasher_run(self):
        for step in BOOT_STEPS:
            with self.subTest(step=step):
                machine = self.new_machine(step)
                self.stage(machine)
                killed = self.reboot(machine, crash_at=step)
                self.assertEqual(killed.returncode, -signal.SIGKILL, f"no step {step}: {killed}")
                self.assertEqual(machine.show().returncode, 0)
                for name in os.listdir(machine.path):
                    if name.endswith(".json"):
                        with open(machine.file(name), encoding="utf-8") as f:
                            json.load(f)
                finished = self.reboot(machine)
                self.assertEqual(finished.returncode, 0, finished.stderr)
                self.assertIn("the flash was aborted", finished.stdout)
                self.assertEqual(machine.flash_record(), ABORTED_AT_LINE_7)
                self.assertEqual(machine.qvn_version(), "1.23f17")
                self.assertEqual(machine.read_json("flasher-boots.json"), {"boots": 1})
                self.assertEqual(self.history(machine), [(1, "aborted")])
                for name in BOOT_FILES:
                    self.assertFalse(os.path.exists(machine.file(name)), name)
                # The next staging gets the plan's next entry.
                self.stage(machine)
                self.assertEqual(self.reboot(machine).returncode, 0)
                self.assertEqual(machine.qvn_version(), "1.23f20")
                self.assertEqual(self.history(machine), [(1, "aborted"), (2, "written")])

    def test_a_run_finishes_an_interrupted_boot_before_it_starts_the_updater(self):
        machine = self.new_machine("machine")
        self.stage(machine)
        self.assertEqual(self.reboot(machine, crash_at="count-boot").returncode, -signal.SIGKILL)
        result = machine.run(actions="")
        self.assertEqual(result.returncode, 0, result)
        self.assertTrue(result.stdout.startswith(
            "[machine] boot: an interrupted boot finished: the flash was aborted"), result.stdout)
        self.assertEqual(machine.flash_record(), ABORTED_AT_LINE_7)
        self.assertEqual(machine.read_json("flasher-boots.json"), {"boots": 1})

    def test_a_damaged_journal_stops_the_boot_with_a_clear_error_and_keeps_the_staging(self):
        machine = self.new_machine("machine")
        self.stage(machine)
        with open(machine.file("boot-journal.json"), "w", encoding="utf-8") as f:
            f.write('{"record": "00"}')
        result = self.reboot(machine)
        self.assertEqual(result.returncode, 1)
        self.assertIn("boot-journal.json: expected", result.stderr)
        self.assertIsNotNone(machine.boot_target())
        self.assertEqual(machine.qvn_version(), "1.23f17")


def machine_run(command, env):
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=TIMEOUT)


class DurableWriteTest(JourneyTest):
    """What a crash would leave depends on the order on disk: each replacement's temporary file is
    flushed before it is renamed over the old file."""

    TEMPORARY = r'\.[^"/]+\.[A-Za-z0-9]{6}'

    @staticmethod
    def calls(trace):
        """(pid, call) of each system call, a call cut in two by another process's joined again."""
        pending = {}
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                pid, call = line.rstrip("\n").split(None, 1)  # strace pads short pids
                if call.endswith("<unfinished ...>"):
                    pending[pid] = call[:-len("<unfinished ...>")]
                    continue
                resumed = re.match(r"<\.\.\. \w+ resumed>(.*)", call)
                if resumed:
                    call = pending.pop(pid, "") + resumed.group(1)
                yield pid, call

    @unittest.skipIf("ASAN_OPTIONS" in os.environ,
                     "the leak checker cannot work under a tracer, and the machine's tools start "
                     "with a clean environment that cannot turn it off")
    def test_every_temporary_is_flushed_before_it_replaces_its_file(self):
        machine = self.new_machine()
        trace = os.path.join(self.workdir, "trace")
        command = ["strace", "-f", "-qq", "-o", trace, "-e",
                   "trace=openat,fsync,fdatasync,renameat,renameat2", MACHINE_TOOL, "run",
                   machine.path]
        env = machine.env(os.path.join(self.workdir, "t.jsonl"), actions="startUpdate")
        result = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT, env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        opened, flushed, replaced = {}, set(), []
        for pid, call in self.calls(trace):
            made = re.match(r'openat\(\d+, "(%s)", [^)]*O_EXCL[^)]*\) = (\d+)' % self.TEMPORARY,
                            call)
            if made:
                opened[(pid, made.group(2))] = made.group(1)
            synced = re.match(r"f(?:data)?sync\((\d+)\)", call)
            if synced and (pid, synced.group(1)) in opened:
                flushed.add((pid, opened[(pid, synced.group(1))]))
            renamed = re.match(r'renameat2?\(\d+, "(%s)", \d+, "([^"]+)"' % self.TEMPORARY, call)
            if renamed:
                replaced.append((pid, renamed.group(1), renamed.group(2)))
        names = {name for _, _, name in replaced}
        self.assertTrue({"machine.json", "boot-target.json", "login-items.json"} <= names, names)
        self.assertEqual([r for r in replaced if (r[0], r[1]) not in flushed], [])

if __name__ == "__main__":
    unittest.main()
