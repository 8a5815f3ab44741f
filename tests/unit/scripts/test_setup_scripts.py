# SPDX-License-Identifier: MIT
"""The setup scripts on a machine where nothing is installed yet: dpkg-query, apt-get, cmake and
ctest are stand-ins on PATH that record what they are asked, so nothing is installed or built."""
import os
import subprocess
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TEST_ONLY = {"libgtest-dev", "libgmock-dev", "libbenchmark-dev", "chromium", "clang-format",
             "xvfb", "xauth", "tmux", "poppler-utils", "desktop-file-utils", "lintian", "dpkg-dev",
             "appstream"}
STANDINS = {
    "dpkg-query": "exit 1",  # nothing is installed
    "id": 'echo 0',  # root: no sudo
    "apt-get": 'echo "apt-get $*" >> "$RECORD"',
    "cmake": 'echo "cmake $*" >> "$RECORD"',
    "ctest": 'echo "ctest $*" >> "$RECORD"',
}


class SetupScriptsTest(unittest.TestCase):
    def run_script(self, *command):
        with tempfile.TemporaryDirectory() as tmp:
            for name, body in STANDINS.items():
                path = os.path.join(tmp, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write("#!/bin/sh\n" + body + "\n")
                os.chmod(path, 0o755)
            record = os.path.join(tmp, "record")
            env = {"PATH": tmp + ":/usr/bin:/bin", "RECORD": record, "HOME": tmp}
            subprocess.run([os.path.join(SOURCE, "scripts", command[0]), *command[1:]], env=env,
                           capture_output=True, timeout=60)
            with open(record, encoding="utf-8") as f:
                calls = f.read().splitlines()
        installed = set()
        for call in calls:
            if call.startswith("apt-get") and " install " in call:
                installed |= {word for word in call.split()[2:] if not word.startswith("-")}
        return installed, calls

    def test_running_installs_no_test_only_package(self):
        installed, calls = self.run_script("setup", "build-not-made")
        self.assertIn("qt6-base-dev", installed)
        self.assertEqual(installed & TEST_ONLY, set())
        self.assertIn("cmake -S . -B build-not-made -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo",
                      calls)

    def test_a_configured_build_is_configured_again_only_when_options_are_given(self):
        with tempfile.TemporaryDirectory() as build:
            open(os.path.join(build, "CMakeCache.txt"), "w", encoding="utf-8").close()
            _, again = self.run_script("setup", build)
            _, asked = self.run_script("setup", build, "-DQVN_BUILD_TESTS=ON")
        self.assertEqual([call for call in again if call.startswith("cmake -S")], [])
        self.assertIn(f"cmake --build {build}", again)
        self.assertEqual(len([call for call in asked if call.startswith("cmake -S")]), 1)

    def test_the_tests_install_every_test_only_package_and_build_the_tests(self):
        installed, calls = self.run_script("run-tests")
        self.assertLessEqual(TEST_ONLY | {"qt6-base-dev", "python3"}, installed)
        configures = [call for call in calls if call.startswith("cmake -S")]
        self.assertEqual(len(configures), 2, calls)  # the build and the sanitizer build
        for call in configures:
            self.assertIn("-DQVN_BUILD_TESTS=ON", call)
        # The sanitizer build runs neither the benchmarks nor the package's test.
        asan_tests = [call for call in calls if call.startswith("ctest --test-dir build-asan")]
        self.assertEqual(len(asan_tests), 1, calls)
        self.assertIn("-LE bench|package", asan_tests[0])

    def test_without_googletest_the_build_makes_the_application_alone(self):
        with tempfile.TemporaryDirectory() as build:
            subprocess.run([os.environ["CMAKE_COMMAND"], "-S", SOURCE, "-B", build, "-G", "Ninja",
                            "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"],
                           check=True, capture_output=True, timeout=100)
            targets = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], check=True,
                                     capture_output=True, text=True).stdout
        names = {line.split(":")[0] for line in targets.splitlines()}
        self.assertLessEqual({"qvn-updater", "qvn-machine"}, names)
        self.assertNotIn("terminal_toolkit_test", names)


if __name__ == "__main__":
    unittest.main()
