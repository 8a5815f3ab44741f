# SPDX-License-Identifier: MIT
"""A whole run of the Qt toolkit's tests, death tests and all, leaves nothing in the temporary
folder: every rig's folder is removed, also by the children that end the process."""
import os
import subprocess
import tempfile
import unittest

TESTS = os.path.join(os.environ["QVN_BUILD_DIR"], "tests", "unit", "platform", "qt",
                     "qt_toolkit_test")


class NothingLeftBehindTest(unittest.TestCase):

    def test_a_whole_run_leaves_no_folder_of_its_own(self):
        with tempfile.TemporaryDirectory() as tmp:
            env = {**os.environ, "TMPDIR": tmp, "QT_QPA_PLATFORM": "offscreen",
                   "LC_ALL": "C.UTF-8", "XDG_RUNTIME_DIR": os.path.join(tmp, "runtime")}
            os.mkdir(env["XDG_RUNTIME_DIR"], 0o700)
            # All tests in one process: Qt's pool threads outlive the windows, and the leak
            # checker's tracer cannot walk them at the end; each test's own run checks for leaks.
            if "ASAN_OPTIONS" in env:
                env["ASAN_OPTIONS"] += ":detect_leaks=0"
            result = subprocess.run([TESTS], env=env, capture_output=True, text=True,
                                    timeout=300)
            self.assertEqual(result.returncode, 0, result.stdout[-3000:])
            self.assertEqual(sorted(os.listdir(tmp)), ["runtime"])


if __name__ == "__main__":
    unittest.main()
