"""The installed application: a valid desktop entry whose launcher runs the journey on the default
machine, and the icon at every size of the icon theme."""
import json
import os
import subprocess
import tempfile
import unittest

BUILD = os.environ["QVN_BUILD_DIR"]
SIZES = (16, 24, 32, 48, 64, 128, 256)


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        subprocess.run([os.environ["CMAKE_COMMAND"], "--install", BUILD, "--prefix", cls.prefix],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def entry(self):
        path = os.path.join(self.prefix, "share", "applications", "qvn-updater.desktop")
        with open(path, encoding="utf-8") as f:
            pairs = [line.split("=", 1) for line in f if "=" in line]
        return path, {key: value.strip() for key, value in pairs}

    def test_desktop_entry_is_valid_and_names_the_installed_launcher_and_icon(self):
        path, keys = self.entry()
        result = subprocess.run([os.environ["DESKTOP_FILE_VALIDATE"], path],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout + result.stderr, "")
        self.assertEqual(keys["Name"], "QVN Firmware Update")
        launcher = os.path.join(self.prefix, "bin", keys["Exec"].split()[0])
        self.assertTrue(os.access(launcher, os.X_OK), launcher)
        for size in SIZES:
            icon = os.path.join(self.prefix, "share", "icons", "hicolor", f"{size}x{size}",
                                "apps", keys["Icon"] + ".png")
            self.assertEqual(png_size(icon), (size, size))
        self.assertTrue(os.path.isfile(os.path.join(
            self.prefix, "share", "icons", "hicolor", "scalable", "apps", keys["Icon"] + ".svg")))

    def test_desktop_entry_comments_in_every_shipped_language(self):
        _, keys = self.entry()
        locale = os.path.join(os.path.dirname(__file__), "..", "..", "..", "locale")
        languages = sorted(name[:-3] for name in os.listdir(locale) if name.endswith(".po"))
        self.assertEqual(languages, ["de", "es", "fr", "it", "ja"])
        for language in languages:
            self.assertNotEqual(keys.get(f"Comment[{language}]", ""), "", language)

    def test_installed_bundle_names_its_icon_and_the_dialogs_support_site(self):
        bundle = os.path.join(self.prefix, "lib", "qvn-updater", "QVN Firmware Update.bnd")
        with open(os.path.join(bundle, "Contents", "bundle-info.json"), encoding="utf-8") as f:
            info = json.load(f)
        self.assertEqual(png_size(os.path.join(bundle, "Contents", "Resources", info["icon"])),
                         (256, 256))
        source = os.path.join(os.path.dirname(__file__), "..", "..", "..", "controller",
                              "common_updater_controller.h")
        with open(source, encoding="utf-8") as f:
            self.assertIn(f'kSupportSiteAddress = "{info["supportSite"]}"', f.read())

    def launch(self, name, extra=None):
        state = os.path.join(self.tmp.name, name)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name,
               "XDG_STATE_HOME": state, "QVN_TOOLKIT": "scripted", "QVN_ACTIONS": "startUpdate",
               "LC_ALL": "C.UTF-8", **(extra or {})}
        for variable in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if variable in os.environ:
                env[variable] = os.environ[variable]
        launcher = os.path.join(self.prefix, "bin", "qvn-updater-launch")
        result = subprocess.run([launcher], env=env, capture_output=True, text=True, timeout=60,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return state, result

    def test_the_installed_journey_shows_the_flash_in_a_window(self):
        shots = os.path.join(self.tmp.name, "shots")
        _, result = self.launch("window", {"QT_QPA_PLATFORM": "offscreen",
                                           "QVN_SCREENSHOTS": shots})
        self.assertNotIn("cannot open a window", result.stderr)
        self.assertIn("the flasher wrote QVN firmware 1.23f20", result.stdout)
        self.assertTrue([f for f in os.listdir(shots) if f.endswith("-flash-result.png")],
                        os.listdir(shots))

    def test_launcher_takes_only_absolute_home_and_state_folders(self):
        launcher = os.path.join(self.prefix, "bin", "qvn-updater-launch")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": "home",
               "XDG_STATE_HOME": "state", "QVN_TOOLKIT": "scripted", "LC_ALL": "C.UTF-8"}
        with tempfile.TemporaryDirectory() as cwd:
            result = subprocess.run([launcher], env=env, cwd=cwd, capture_output=True, text=True,
                                    timeout=60, stdin=subprocess.DEVNULL)
            self.assertEqual(os.listdir(cwd), [])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stderr.splitlines(), [
            "qvn-updater-launch: XDG_STATE_HOME is not an absolute path; it is ignored",
            "qvn-updater-launch: no machine: HOME is not an absolute path"])

    def test_launcher_runs_the_journey_on_the_default_machine(self):
        state, result = self.launch("state")
        machine = os.path.join(state, "qvn-updater", "machine")
        with open(os.path.join(machine, "machine.json"), encoding="utf-8") as f:
            self.assertIsInstance(json.load(f), dict)
        self.assertIn("the flasher wrote QVN firmware 1.23f20", result.stdout)
        self.assertIn("the journey ends", result.stdout)


if __name__ == "__main__":
    unittest.main()
