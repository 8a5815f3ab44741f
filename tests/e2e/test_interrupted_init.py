# SPDX-License-Identifier: MIT
"""`qvn-machine init` cut off at each of its steps (QVN_TEST_CRASH_AT) and at random moments: the
folder holds either no machine.json or the whole machine, and the next init makes the whole machine
and leaves no temporary file. The random seed is printed; QVN_KILL_SEED=N replays a run."""
import os
import random
import re
import signal
import subprocess
import sys
import time
import unittest

from harness import MACHINE_TOOL, TIMEOUT, JourneyTest

# init's steps in order; qvn-machine dies just before the named one.
INIT_STEPS = ["write-record", "write-login-items", "write-history", "copy-bootmark",
              "copy-shutdown", "write-machine"]
TEMPORARY = re.compile(r"^\..+\.[A-Za-z0-9]{6}$")
SEED = int(os.environ.get("QVN_KILL_SEED", "20261219"))
TRIALS = 30
ENV = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}


def contents(folder):
    """relative path -> bytes of every regular file under folder, the lock file left out."""
    found = {}
    for parent, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(parent, name)
            if name != "machine.lock" and os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    found[os.path.relpath(path, folder)] = f.read()
    return found


class InterruptedInitTest(JourneyTest):
    def setUp(self):
        super().setUp()
        reference = os.path.join(self.workdir, "reference")
        self.assertEqual(self.init(reference).returncode, 0)
        self.whole = contents(reference)

    def init(self, path, crash_at=None):
        env = dict(ENV, QVN_TEST_CRASH_AT=crash_at) if crash_at else ENV
        return subprocess.run([MACHINE_TOOL, "init", path], capture_output=True, text=True,
                              env=env, timeout=TIMEOUT)

    def check_made_again(self, path, what):
        again = self.init(path)
        self.assertEqual(again.returncode, 0, f"{what}: {again.stderr}")
        self.assertEqual(again.stderr, "")
        self.assertEqual(contents(path), self.whole, what)
        for parent, folders, files in os.walk(path):
            self.assertEqual([n for n in folders + files if TEMPORARY.match(n)], [], what)

    def test_an_init_killed_before_any_step_leaves_no_machine_and_is_made_again(self):
        for step in INIT_STEPS:
            with self.subTest(step=step):
                path = os.path.join(self.workdir, "machine-" + step)
                killed = self.init(path, crash_at=step)
                self.assertEqual(killed.returncode, -signal.SIGKILL, f"no step {step}")
                self.assertFalse(os.path.exists(os.path.join(path, "machine.json")))
                self.check_made_again(path, step)

    def test_an_init_killed_at_a_random_moment_leaves_no_half_machine(self):
        rng = random.Random(SEED)
        print(f"QVN_KILL_SEED={SEED}", file=sys.stderr)
        for trial in range(TRIALS):
            path = os.path.join(self.workdir, f"random-{trial}")
            started = subprocess.Popen([MACHINE_TOOL, "init", path], env=ENV,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0, 0.03))
            started.kill()
            started.wait(timeout=TIMEOUT)
            what = f"trial {trial}, exit {started.returncode}"
            if os.path.exists(os.path.join(path, "machine.json")):
                self.assertEqual(contents(path), self.whole, what)
            else:
                self.check_made_again(path, what)


if __name__ == "__main__":
    unittest.main()
