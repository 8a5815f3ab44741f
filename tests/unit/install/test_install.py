# SPDX-License-Identifier: MIT
"""The installed application: a valid desktop entry and AppStream metainfo named by the
application id, whose launcher runs the journey on the default machine, the icon at every size of
the icon theme, every program and module stripped, and qvn-machine on PATH."""
import gzip
import json
import os
import re
import subprocess
import tempfile
import unittest

BUILD = os.environ["QVN_BUILD_DIR"]
SIZES = (16, 24, 32, 48, 64, 128, 256)
BUNDLE = os.path.join("lib", "qvn-updater", "QVN Firmware Update.bnd")
PROGRAMS = os.path.join(BUNDLE, "Contents", "Halcyra")
ELF_FILES = sorted(os.path.join(PROGRAMS, name) for name in (
    "qvn-updater", "qvn-machine", "libqvn-toolkit-qt.so", "libqvn-print-qt.so",
    "libqvn-flash-window-qt.so", os.path.join("machine-tools", "bootmark"),
    os.path.join("machine-tools", "shutdown")))
SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def application_id():
    """The id that the windows give the desktop (support/application_id.h)."""
    with open(os.path.join(SOURCE, "support", "application_id.h"), encoding="utf-8") as f:
        return re.search(r'kApplicationId = "([^"]+)"', f.read()).group(1)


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
        subprocess.run([os.environ["CMAKE_COMMAND"], "--install", BUILD, "--prefix", cls.prefix,
                        "--strip"], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def entry(self):
        path = os.path.join(self.prefix, "share", "applications", application_id() + ".desktop")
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
        self.assertEqual(keys["Icon"], application_id())
        launcher = os.path.join(self.prefix, "bin", keys["Exec"].split()[0])
        self.assertTrue(os.access(launcher, os.X_OK), launcher)
        for size in SIZES:
            icon = os.path.join(self.prefix, "share", "icons", "hicolor", f"{size}x{size}",
                                "apps", keys["Icon"] + ".png")
            self.assertEqual(png_size(icon), (size, size))
        self.assertTrue(os.path.isfile(os.path.join(
            self.prefix, "share", "icons", "hicolor", "scalable", "apps", keys["Icon"] + ".svg")))

    def test_metainfo_is_valid_and_launches_the_desktop_entry(self):
        path = os.path.join(self.prefix, "share", "metainfo", application_id() + ".metainfo.xml")
        result = subprocess.run([os.environ["APPSTREAMCLI"], "validate", "--pedantic", "--no-net",
                                 "--format", "yaml", path], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # The one note left: the validator's list of top-level domains lacks "example", the
        # domain reserved for examples that the support site's name uses.
        tags = re.findall(r"^- tag: (\S+)", result.stdout, re.MULTILINE)
        self.assertEqual(tags, ["cid-maybe-not-rdns"], result.stdout)
        with open(path, encoding="utf-8") as f:
            metainfo = f.read()
        self.assertIn(f"<id>{application_id()}</id>", metainfo)
        self.assertIn(f'<launchable type="desktop-id">{application_id()}.desktop</launchable>',
                      metainfo)
        with open(os.path.join(SOURCE, "NEWS"), encoding="utf-8") as f:
            version, date = re.match(r"QVN Firmware Updater (\S+) \((\S+)\)", f.read()).groups()
        self.assertIn(f'<release version="{version}" date="{date}">', metainfo)
        for picture in os.listdir(os.path.join(SOURCE, "docs", "images")):
            self.assertIn(f"/docs/images/{picture}</image>", metainfo)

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

    def installed_elf_files(self):
        found = []
        for folder, _, names in os.walk(self.prefix):
            for name in names:
                path = os.path.join(folder, name)
                if os.path.islink(path):
                    continue
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        found.append(os.path.relpath(path, self.prefix))
        return sorted(found)

    def test_every_installed_program_and_module_is_stripped(self):
        self.assertEqual(self.installed_elf_files(), ELF_FILES)
        for path in ELF_FILES:
            sections = subprocess.run([os.environ["READELF"], "-S", "-W",
                                       os.path.join(self.prefix, path)],
                                      check=True, capture_output=True, text=True).stdout
            self.assertNotIn(".debug_", sections, path)
            self.assertNotIn(".symtab", sections, path)

    def test_qvn_machine_on_path_is_a_relative_link_into_the_bundle(self):
        link = os.path.join(self.prefix, "bin", "qvn-machine")
        self.assertFalse(os.path.isabs(os.readlink(link)), os.readlink(link))
        self.assertEqual(os.path.realpath(link),
                         os.path.realpath(os.path.join(self.prefix, PROGRAMS, "qvn-machine")))

    def launch(self, name, extra=None, args=()):
        state = os.path.join(self.tmp.name, name)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.tmp.name,
               "XDG_STATE_HOME": state, "QVN_TOOLKIT": "scripted", "QVN_ACTIONS": "startUpdate",
               "LC_ALL": "C.UTF-8", **(extra or {})}
        for variable in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if variable in os.environ:
                env[variable] = os.environ[variable]
        launcher = os.path.join(self.prefix, "bin", "qvn-updater-launch")
        result = subprocess.run([launcher, *args], env=env, capture_output=True, text=True, timeout=60,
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
        # The machine's tools are the bundle's small programs; its history is read from PATH.
        for path, name in (("root/usr/sbin/bootmark", "bootmark"),
                           ("root/sbin/shutdown", "shutdown")):
            with open(os.path.join(machine, path), "rb") as f, \
                    open(os.path.join(self.prefix, PROGRAMS, "machine-tools", name), "rb") as g:
                self.assertEqual(f.read(), g.read(), name)
        history = subprocess.run(["qvn-machine", "history", machine], capture_output=True,
                                 text=True, timeout=60,
                                 env={"PATH": os.path.join(self.prefix, "bin") + ":/usr/bin:/bin"})
        self.assertEqual(history.returncode, 0, history.stderr)
        self.assertIn("1.23f20", history.stdout)

    def test_the_launchers_own_options_answer_before_any_machine_is_made(self):
        machine_tool = os.path.join(self.prefix, "lib", "qvn-updater", "QVN Firmware Update.bnd",
                                    "Contents", "Halcyra", "qvn-machine")
        version = subprocess.run([machine_tool, "--version"], capture_output=True, text=True,
                                 check=True).stdout
        self.assertRegex(version, r"^qvn-machine \d+\.\d+\n$")
        for n, (args, says) in enumerate(
                [(["--help"], "usage: qvn-updater-launch [UPDATER-OPTION...]\n"),
                 (["-y", "--help"], "usage: qvn-updater-launch"),
                 (["--version"], version.replace("qvn-machine", "qvn-updater-launch")),
                 (["-V"], version.replace("qvn-machine", "qvn-updater-launch"))]):
            with self.subTest(args=args):
                state, result = self.launch(f"own-{n}", args=args)
                self.assertTrue(result.stdout.startswith(says), result.stdout)
                self.assertEqual(result.stderr, "")
                self.assertFalse(os.path.exists(state), os.listdir(self.tmp.name))
        state, result = self.launch("default", args=["--help"])
        self.assertIn(f"The machine is {os.path.join(state, 'qvn-updater', 'machine')},",
                      result.stdout.replace("\n", " "))

    def test_the_manual_pages_and_the_completion_are_installed(self):
        for page in ("qvn-machine.1.gz", "qvn-updater-launch.1.gz"):
            with gzip.open(os.path.join(self.prefix, "share", "man", "man1", page), "rt",
                           encoding="utf-8") as f:
                self.assertIn(".SH NAME", f.read())
        completion = os.path.join(self.prefix, "share", "bash-completion", "completions",
                                  "qvn-machine")
        with open(completion, encoding="utf-8") as f:
            self.assertIn("complete -F _qvn_machine qvn-machine", f.read())


if __name__ == "__main__":
    unittest.main()
