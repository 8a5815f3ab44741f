# SPDX-License-Identifier: MIT
"""The Debian package as a distribution would take it: lintian finds no error and no warning or
note that docs/packaging.md does not explain, the package holds what Debian wants of it, and
the installed launcher runs the journey on a fresh machine with both the scripted toolkit and
the Qt window."""
import glob
import gzip
import os
import re
import subprocess
import tempfile
import time
import unittest

BUILD = os.environ["QVN_BUILD_DIR"]
VERSION = os.environ["QVN_VERSION"]
SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
PACKAGE = "qvn-updater"
DOC = os.path.join("usr", "share", "doc", PACKAGE)


def explained_tags():
    """The tags that docs/packaging.md names, each in backquotes."""
    with open(os.path.join(SOURCE, "docs", "packaging.md"), encoding="utf-8") as f:
        return set(re.findall(r"`([a-z0-9][a-z0-9+.-]+)`", f.read()))


def control(deb, field):
    return subprocess.run(["dpkg-deb", "--field", deb, field], check=True, capture_output=True,
                          text=True).stdout.strip()


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        out = os.path.join(cls.tmp.name, "out")
        subprocess.run([os.environ["CPACK_COMMAND"], "-G", "DEB", "-B", out,
                        "--config", os.path.join(BUILD, "CPackConfig.cmake")],
                       check=True, capture_output=True, cwd=BUILD)
        cls.deb = os.path.join(out, f"{PACKAGE}_{VERSION}_amd64.deb")
        cls.root = os.path.join(cls.tmp.name, "root")
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_lintian_finds_no_error_and_nothing_unexplained(self):
        result = subprocess.run([os.environ["LINTIAN"], "--display-info", "--no-tag-display-limit",
                                 self.deb], capture_output=True, text=True)
        findings = [line for line in result.stdout.splitlines() if re.match(r"^[EWIXP]: ", line)]
        errors = [line for line in findings if line.startswith("E: ")]
        self.assertEqual(errors, [], result.stdout + result.stderr)
        explained = explained_tags()
        unexplained = [line for line in findings if line.split()[2] not in explained]
        self.assertEqual(unexplained, [], "not in docs/packaging.md")

    def test_the_package_names_its_dependencies_and_describes_itself(self):
        depends = [d.strip().split()[0] for d in control(self.deb, "Depends").split(",")]
        # Found by the library scan, and the run-time needs it cannot see.
        for package in ("libc6", "libstdc++6", "libqt6widgets6", "libunibreak1",
                        "fonts-dejavu-core", "fonts-ipafont-gothic", "qt6-translations-l10n",
                        "qt6-qpa-plugins"):
            self.assertIn(package, depends)
        description = control(self.deb, "Description").splitlines()
        self.assertGreater(len(description), 3)
        for field in ("Maintainer", "Section", "Homepage"):
            self.assertNotEqual(control(self.deb, field), "", field)

    def test_copyright_is_machine_readable_and_changelog_is_compressed_without_a_time_stamp(self):
        with open(os.path.join(self.root, DOC, "copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("License: Expat", copyright_text)
        changelog = glob.glob(os.path.join(self.root, DOC, "changelog*.gz"))
        self.assertEqual(len(changelog), 1, changelog)
        with open(changelog[0], "rb") as f:
            header = f.read(10)
        self.assertEqual(header[4:8], b"\0\0\0\0")  # no time stamp
        self.assertEqual(header[8], 2)  # the most compression
        with gzip.open(changelog[0], "rt", encoding="utf-8") as f:
            self.assertTrue(f.read().startswith(f"{PACKAGE} ({VERSION}) "))

    def test_no_file_keeps_its_debug_information(self):
        unstripped = []
        for folder, _, files in os.walk(self.root):
            for name in files:
                path = os.path.join(folder, name)
                if os.path.islink(path):
                    continue
                with open(path, "rb") as f:
                    if f.read(4) != b"\x7fELF":
                        continue
                sections = subprocess.run(["readelf", "-S", "-W", path], check=True,
                                          capture_output=True, text=True).stdout
                if ".debug_info" in sections:
                    unstripped.append(path)
        self.assertEqual(unstripped, [])
        dbgsym = glob.glob(os.path.join(os.path.dirname(self.deb), f"{PACKAGE}-dbgsym_*"))
        self.assertEqual(len(dbgsym), 1, os.listdir(os.path.dirname(self.deb)))

    def journey(self, launcher, name, extra):
        home = os.path.join(self.tmp.name, name)
        os.makedirs(home)
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_STATE_HOME": os.path.join(home, "state"),
               "QVN_ACTIONS": "startUpdate", "LC_ALL": "C.UTF-8", **extra}
        result = subprocess.run([launcher], env=env, capture_output=True, text=True, timeout=120,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("the flasher wrote QVN firmware 1.23f20", result.stdout)
        self.assertNotIn("cannot open a window", result.stderr)
        # The fresh machine's flash history: one flash, from the machine's first version.
        machine_tool = os.path.join(os.path.dirname(launcher), "..", "lib", PACKAGE,
                                    "QVN Firmware Update.bnd", "Contents", "Halcyra", "qvn-machine")
        machine = os.path.join(home, "state", "qvn-updater", "machine")
        history = subprocess.run([machine_tool, "history", machine], env=env, check=True,
                                 capture_output=True, text=True).stdout
        self.assertRegex(history, r"1\.23f17\s+1\.23f20")

    def journeys(self, launcher, name):
        self.journey(launcher, name + "-scripted", {"QVN_TOOLKIT": "scripted"})
        self.journey(launcher, name + "-qt", {"QVN_TOOLKIT": "qt", "QT_QPA_PLATFORM": "offscreen"})

    def test_the_unpacked_launcher_runs_the_journey(self):
        self.journeys(os.path.join(self.root, "usr", "bin", "qvn-updater-launch"), "unpacked")

    @unittest.skipUnless(os.geteuid() == 0, "installing the package needs root")
    def test_the_installed_package_runs_the_journey_and_purges_cleanly(self):
        status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE],
                                capture_output=True, text=True).stdout
        if "installed" in status:
            self.skipTest(f"{PACKAGE} is installed on this machine already: left as it is")
        try:
            self.dpkg("-i", self.deb)
            self.journeys("/usr/bin/qvn-updater-launch", "installed")
        finally:
            self.dpkg("--purge", PACKAGE)
        self.assertFalse(os.path.exists(f"/usr/lib/{PACKAGE}"))
        self.assertFalse(os.path.exists(f"/usr/share/doc/{PACKAGE}"))

    def dpkg(self, *arguments):
        """dpkg, waiting while another one holds its lock."""
        for _ in range(60):
            result = subprocess.run(["dpkg", *arguments], capture_output=True, text=True,
                                    env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
            if result.returncode == 0 or "lock" not in result.stderr:
                break
            time.sleep(2)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
