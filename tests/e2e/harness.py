# SPDX-License-Identifier: MIT
"""Journeys of the real binaries on a fresh simulated machine, read back from the transcript.

A test makes a machine with `qvn-machine init` in a temporary folder, edits its machine.json, runs the
updater (or `qvn-machine run`, the machine's whole life) with the scripted toolkit, and reads the
transcript as a list of events. QVN_BUILD_DIR names the build; CTest sets it.
"""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD_DIR = os.path.abspath(os.environ.get(
    "QVN_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build")))
BUNDLE = os.path.join(BUILD_DIR, "QVN Firmware Update.bnd")
MACHINE_TOOL = os.path.join(BUILD_DIR, "bin", "qvn-machine")
TIMEOUT = 120
SANITIZER_VARIABLES = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def updater_of(bundle):
    return os.path.join(bundle, "Contents", "Halcyra", "qvn-updater")


class Transcript:
    """The events of one or more runs, in order, as the JSON objects the transcript holds."""

    def __init__(self, events):
        self.events = events

    @classmethod
    def read(cls, path):
        if not os.path.exists(path):
            return cls([])
        with open(path, encoding="utf-8") as f:
            return cls([json.loads(line) for line in f if line.strip()])

    def of(self, kind):
        return [e for e in self.events if e["ev"] == kind]

    def kinds(self):
        return [e["ev"] for e in self.events]

    def logs(self):
        return [e["text"] for e in self.of("log")]

    def has_log(self, text):
        """True when a console line is text, or starts with it."""
        return any(line == text or line.startswith(text) for line in self.logs())

    def alerts(self):
        return self.of("alert")

    def alert_with(self, text):
        """The first alert whose message or informative text contains text, or None."""
        for alert in self.alerts():
            if text in (alert.get("message") or "") or text in (alert.get("informative") or ""):
                return alert
        return None

    def launches(self):
        """One Transcript per process: each run ends with its idle or exit event."""
        runs, current = [], []
        for event in self.events:
            current.append(event)
            if event["ev"] in ("idle", "exit"):
                runs.append(Transcript(current))
                current = []
        if current:
            runs.append(Transcript(current))
        return runs

    def offered_update(self):
        """True when the window was shown and the launch went idle waiting for the update button."""
        return "show" in self.kinds() and self.kinds()[-1] == "idle"


class Result:
    def __init__(self, completed, transcript):
        self.returncode = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr
        self.transcript = transcript

    def __repr__(self):
        return (f"exit {self.returncode}\n--- stdout\n{self.stdout}\n--- stderr\n{self.stderr}"
                f"\n--- events\n{self.transcript.kinds()}")


class Machine:
    """A machine directory made by `qvn-machine init DIR [init_args]`."""

    def __init__(self, workdir, name="machine", init_args=()):
        self.workdir = workdir
        self.path = os.path.join(workdir, name)
        self._runs = 0
        subprocess.run([MACHINE_TOOL, "init", self.path, *init_args], check=True, timeout=TIMEOUT,
                       capture_output=True)

    # machine.json and the state files
    def file(self, name):
        return os.path.join(self.path, name)

    def read_json(self, name="machine.json"):
        """A JSON file of the machine, or None when it does not exist."""
        if not os.path.exists(self.file(name)):
            return None
        with open(self.file(name), encoding="utf-8") as f:
            return json.load(f)

    def write_json(self, document, name="machine.json"):
        with open(self.file(name), "w", encoding="utf-8") as f:
            json.dump(document, f, indent=2)

    def edit(self, change):
        """Calls change(document) on machine.json and writes the result back."""
        document = self.read_json()
        change(document)
        self.write_json(document)

    def set(self, key, value):
        """Sets a top-level key of machine.json, e.g. set("flasher", [{"result": "aborted"}])."""
        self.edit(lambda document: document.__setitem__(key, value))

    def qvn_version(self):
        return self.read_json()["registry"]["services"]["VorlixQVN"]["qvn-version"]

    def flash_record(self):
        """The QvnFlasherResult hex text, or None."""
        nvram = self.read_json()["registry"]["services"].get("VorlixEFINVRAM", {})
        return nvram.get("QvnFlasherResult", {}).get("data")

    def login_items(self):
        return self.read_json("login-items.json") or []

    def boot_target(self):
        return self.read_json("boot-target.json")

    def power(self):
        return self.read_json("power.json")

    def tool_path(self, system_path):
        """Where a fixed system path of the machine lies, e.g. tool_path("/sbin/shutdown")."""
        return os.path.join(self.path, "root", system_path.lstrip("/"))

    # running things on the machine
    def env(self, transcript, answers=None, actions=None, extra=None):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.workdir,
               "LC_ALL": "C.UTF-8", "QVN_TOOLKIT": "scripted", "QVN_TRANSCRIPT": transcript,
               "QVN_MACHINE": self.path}
        # In the sanitizer build its settings (and suppressions) reach every program started.
        env.update({name: os.environ[name] for name in SANITIZER_VARIABLES if name in os.environ})
        if answers is not None:
            env["QVN_ALERT_ANSWERS"] = answers
        if actions is not None:
            env["QVN_ACTIONS"] = actions
        env.update(extra or {})
        return env

    def _run(self, command, answers, actions, stdin, env):
        self._runs += 1
        # Named after the machine too: several machines may share one work folder.
        name = f"transcript-{os.path.basename(self.path)}-{self._runs}.jsonl"
        transcript = os.path.join(self.workdir, name)
        # stdin None: no stream at all (/dev/null), as a program started from a launcher has it.
        feed = {"input": stdin} if stdin is not None else {"stdin": subprocess.DEVNULL}
        completed = subprocess.run(command, capture_output=True, text=True, **feed,
                                   env=self.env(transcript, answers, actions, env), timeout=TIMEOUT)
        return Result(completed, Transcript.read(transcript))

    def run_updater(self, args=(), answers=None, actions=None, stdin="", env=None, bundle=BUNDLE):
        """One launch of the updater of bundle."""
        return self._run([updater_of(bundle), *args], answers, actions, stdin, env)

    def run(self, args=(), answers=None, actions=None, stdin="", env=None, bundle=BUNDLE):
        """`qvn-machine run`: the updater, then reboots and login items until nothing is requested.
        Every launch appends to the one transcript; Transcript.launches() splits it."""
        return self._run([MACHINE_TOOL, "run", self.path, "--bundle", bundle, *args], answers,
                         actions, stdin, env)

    def machine_command(self, *args):
        return subprocess.run([MACHINE_TOOL, *args, self.path], capture_output=True, text=True,
                              timeout=TIMEOUT)

    def reboot(self):
        return self.machine_command("reboot")

    def show(self):
        return self.machine_command("show")

    def copy_bundle(self, name="Copied Bundle.bnd"):
        """A copy of the built bundle in the work folder, to change its resources."""
        target = os.path.join(self.workdir, name)
        shutil.copytree(BUNDLE, target, symlinks=True)
        return target


class JourneyTest(unittest.TestCase):
    """A fresh work folder per test; new_machine() makes machines in it."""

    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix="qvn-e2e-")
        self.addCleanup(shutil.rmtree, self.workdir, True)

    def new_machine(self, *init_args, name="machine"):
        return Machine(self.workdir, name, init_args)

    def assertAlert(self, transcript, text):
        alert = transcript.alert_with(text)
        self.assertIsNotNone(alert, f"no alert with {text!r} in {transcript.alerts()}")
        return alert

    def assertNoAlert(self, transcript, text):
        self.assertIsNone(transcript.alert_with(text))

    def assertLog(self, transcript, text):
        self.assertTrue(transcript.has_log(text), f"no log line {text!r} in {transcript.logs()}")

    def assertSucceeded(self, result):
        self.assertEqual(result.returncode, 0, result)

    def assertNothingStaged(self, machine):
        self.assertIsNone(machine.boot_target())
        self.assertIsNone(machine.power())
        self.assertEqual(machine.login_items(), [])
