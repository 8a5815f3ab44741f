# SPDX-License-Identifier: MIT
"""Journeys killed at random moments, each followed by one more run that must complete the update.

Each trial kills one thing of the journey `qvn-machine run` with QVN_ACTIONS=startUpdate: the
updater, the bootmark tool, the whole machine (qvn-machine and every process under it at once, as a
power cut), a standalone `qvn-machine reboot`, or the updater relaunched after the boot. After the
kill the machine still loads, every state file is JSON, and the next run flashes the payload's
version and leaves no temporary file. The random seed is printed; QVN_KILL_SEED=N replays a run.
"""
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

from harness import MACHINE_TOOL, TIMEOUT, JourneyTest, Machine, updater_of, BUNDLE

SEED = int(os.environ.get("QVN_KILL_SEED", "20240501"))
TRIALS = 40
VICTIMS = ["updater", "bootmark", "power cut", "reboot", "relaunched updater"]
PAYLOAD_VERSION = "1.23f20"
TEMPORARY = re.compile(r"^\..+\.[A-Za-z0-9]{6}$")
JOURNEY_SECONDS = 0.15  # a whole journey takes about a tenth of a second here
UPDATER = os.path.basename(updater_of(BUNDLE))


def children(pid):
    """pid -> name (argv[0]'s file name) of the live children of pid."""
    found = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/children", encoding="ascii") as f:
                kids = [int(child) for child in f.read().split()]
        except OSError:
            continue
        for kid in kids:
            try:
                with open(f"/proc/{kid}/cmdline", "rb") as f:
                    found[kid] = os.path.basename(f.read().split(b"\0")[0].decode(errors="replace"))
            except OSError:
                pass
    return found


def session_members(sid):
    """The live processes of session sid."""
    members = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z" and int(fields[3]) == sid:
            members.append(int(entry))
    return members


def end_session(sid):
    """Kills what is left of a trial's processes and waits until none runs."""
    deadline = time.monotonic() + TIMEOUT
    while (members := session_members(sid)) and time.monotonic() < deadline:
        for pid in members:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.01)


def kill_quietly(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except OSError:
        pass


class KillAnywhereTest(JourneyTest):
    def start(self, machine, command):
        transcript = os.path.join(self.workdir, f"transcript-{os.path.basename(machine.path)}")
        return subprocess.Popen(command, env=machine.env(transcript, actions="startUpdate"),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)

    def start_journey(self, machine):
        return self.start(machine, [MACHINE_TOOL, "run", machine.path])

    def kill_updater(self, journey, rng, nth):
        """Kills the nth updater the journey starts, a random moment after it appears. Only run's
        own children count: under the leak checker an updater's helper task has its name too, and
        killing that would leave the updater waiting for it for ever."""
        seen, deadline = [], time.monotonic() + TIMEOUT
        while journey.poll() is None and time.monotonic() < deadline:
            seen += [pid for pid, name in children(journey.pid).items()
                     if name == UPDATER and pid not in seen]
            if len(seen) >= nth:
                time.sleep(rng.uniform(0, 0.03))
                kill_quietly(seen[nth - 1])
                return
            time.sleep(0.001)

    def wrap_bootmark(self, machine, rng):
        """Puts a bootmark in place that kills the real one a random moment after starting it."""
        tool = machine.tool_path("/usr/sbin/bootmark")
        real = os.path.join(machine.path, "real-tools", "bootmark")
        os.makedirs(os.path.dirname(real))
        os.rename(tool, real)
        with open(tool, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\n"{real}" "$@" &\ntool=$!\nsleep {rng.uniform(0, 0.01):.4f}\n'
                    'kill -9 $tool 2>/dev/null\nwait $tool\n')
        os.chmod(tool, 0o755)
        return lambda: os.replace(real, tool)

    def kill_once(self, machine, victim, rng):
        """Runs one journey of the machine and kills its victim; answers the session to end."""
        restore = None
        if victim == "bootmark":
            restore = self.wrap_bootmark(machine, rng)
        if victim == "reboot":
            self.assertEqual(machine.run_updater(actions="startUpdate").returncode, 0)
            journey = self.start(machine, [MACHINE_TOOL, "reboot", machine.path])
            time.sleep(rng.uniform(0, 0.02))
            kill_quietly(journey.pid)
        else:
            journey = self.start_journey(machine)
            if victim == "power cut":
                time.sleep(rng.uniform(0, JOURNEY_SECONDS))
                os.killpg(journey.pid, signal.SIGKILL)
            elif victim in ("updater", "relaunched updater"):
                self.kill_updater(journey, rng, 1 if victim == "updater" else 2)
        journey.wait(timeout=TIMEOUT)
        end_session(journey.pid)
        if restore:
            restore()

    def check_recovers(self, machine, what):
        self.assertEqual(machine.show().returncode, 0, what)
        for name in os.listdir(machine.path):
            if name.endswith(".json"):
                with open(machine.file(name), encoding="utf-8") as f:
                    try:
                        json.load(f)
                    except ValueError as error:
                        self.fail(f"{what}: {name} is not JSON: {error}")
        result = machine.run(actions="startUpdate")
        self.assertEqual(result.returncode, 0, f"{what}: {result}")
        self.assertEqual(machine.qvn_version(), PAYLOAD_VERSION, f"{what}: {result}")
        self.check_history(machine, what)
        litter = [os.path.join(folder, name) for folder, _, names in os.walk(machine.path)
                  for name in names if TEMPORARY.match(name)]
        self.assertEqual(litter, [], what)

    def check_history(self, machine, what):
        """One whole entry per counted flasher run, numbered on without a gap or a repeat."""
        with open(machine.file("flash-history.jsonl"), encoding="utf-8") as f:
            entries = [json.loads(line) for line in f]
        self.assertEqual([e["boot"] for e in entries], list(range(1, len(entries) + 1)), what)
        self.assertEqual(len(entries), machine.read_json("flasher-boots.json")["boots"], what)
        self.assertEqual(entries[-1]["outcome"], "written", what)

    def test_a_journey_killed_anywhere_is_completed_by_the_next_run(self):
        print(f"kill-anywhere: seed {SEED} (replay with QVN_KILL_SEED={SEED})", file=sys.stderr)
        rng = random.Random(SEED)
        for trial in range(TRIALS):
            victim = VICTIMS[trial % len(VICTIMS)]
            what = f"seed {SEED}, trial {trial}, killed: {victim}"
            with self.subTest(what):
                machine = Machine(self.workdir, f"machine-{trial}")
                self.kill_once(machine, victim, rng)
                self.check_recovers(machine, what)
                shutil.rmtree(machine.path)


if __name__ == "__main__":
    unittest.main()
