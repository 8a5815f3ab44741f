# SPDX-License-Identifier: MIT
"""Acceptance of the update button and the other user actions: power, administrator rights, the
boot-target tool, the login item, the restart and its text fallback."""
import json
import os
import stat
import subprocess
import time
import unittest

import harness
from acceptance_support import (AC_POWER_MESSAGE, APP_NAME, BUNDLE, HINT_LINE, PARTITION_MESSAGE,
                                QUIT_MESSAGE, RESTART_FAILED_MESSAGE, AcceptanceTest, execs_of,
                                install_tool, internal_error, messages, registrations, set_power)

BOOTMARK = "/usr/sbin/bootmark"
SHUTDOWN = "/sbin/shutdown"
OPTIONS = '"-wv -LoadApp efi-vorlix-payload0-data -restart"'
RESTART_PROMPT = (
    "\nType 'y' when you are ready to restart your computer and start\n"
    "the update process (a 'shutdown -r now' command will be issued\n"
    "to restart your computer).  Any other input will cancel the\n"
    "update.\n\nRestart and update your computer's firmware? (y):")
QUITING = "\nQuiting, your firmware will not be updated\n"
NOT_WITHDRAWN = "The staged update could not be withdrawn: it will run at the next restart.\n"
SHUTDOWN_FAILED = ("An error occurred attempting to shut down your computer.\n"
                   "Please shut down your computer manually.\n")


def bootmark_args(bundle):
    resources = os.path.join(bundle, "Contents", "Resources")
    return ["-mount", "/", "-firmware", os.path.join(resources, "QvnFlasher.efi"),
            "-payload", os.path.join(resources, "r41.qvn"), "-options", OPTIONS, "--verbose"]


def script_quoted(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def eventually(read, timeout=5.0):
    """The value of read() once it is not None; the shutdown tool runs on without being waited for."""
    deadline = time.monotonic() + timeout
    while (value := read()) is None and time.monotonic() < deadline:
        time.sleep(0.05)
    return value


def hex32(status):
    return f"0x{status & 0xffffffff:x}"


class StagingTest(AcceptanceTest):

    def assertStaged(self, machine, result, bundle=BUNDLE):
        """The boot target and the login item are in place."""
        self.assertIsNotNone(machine.boot_target(), result)
        self.assertEqual(machine.login_items(), [{"name": os.path.basename(bundle)[:-4],
                                                  "path": bundle}])


class UpdateStartTest(StagingTest):

    def test_a_successful_start_stages_registers_and_restarts(self):
        machine = self.new_machine()
        result = machine.run_updater(actions="startUpdate")
        t = result.transcript
        bootmark = execs_of(t, BOOTMARK)
        self.assertEqual([(e["args"], e["status"]) for e in bootmark],
                         [(bootmark_args(BUNDLE), 0)])
        waited = t.of("wait")
        self.assertEqual(len(waited), 1, result)
        self.assertLogs(result, f"pid 0x{waited[0]['pid']:x}, status 0x0", "NORMAL EXIT 0x0")
        self.assertEqual([e["text"] for e in registrations(t)], [
            'tell application "Loginkeeper"\n make new login item at end of login items with '
            f'properties {{path:"{BUNDLE}"}}\n end tell'])
        # The registration answers an object reference, which is not the boolean true.
        self.assertLogs(result, "AddLogin item should be 0 = 0")
        self.assertEqual(t.of("event"), [{"ev": "event", "name": "restart", "status": 0}])
        order = [k for k in t.kinds() if k in ("exec", "script", "event", "terminate")]
        self.assertEqual(order[-4:], ["exec", "script", "event", "terminate"])
        self.assertEqual(t.alerts(), [])
        self.assertExitedCleanly(result)
        self.assertEqual(result.stdout, HINT_LINE + "\n")
        target = machine.boot_target()
        self.assertEqual(os.path.realpath(target["firmware"]),
                         os.path.realpath(bootmark_args(BUNDLE)[3]), target)
        self.assertEqual(target["options"], OPTIONS)
        self.assertEqual(machine.power(), {"requested": "restart", "by": "event"})
        self.assertStaged(machine, result)

    def test_the_tool_receives_exactly_its_arguments_and_a_clean_environment(self):
        machine = self.new_machine()
        install_tool(machine, BOOTMARK, "\n".join([
            'tr "\\000" "\\n" < /proc/$$/environ > "$QVN_MACHINE/tool-env"',
            'for a in "$@"; do printf "%s\\000" "$a"; done > "$QVN_MACHINE/tool-args"',
            "exit 0"]))
        result = machine.run_updater(actions="startUpdate",
                                     env={"TMPDIR": self.workdir, "EXTRA": "1"})
        self.assertLogs(result, f"TMPDIR is set to '{self.workdir}', unsetting it.")
        with open(machine.file("tool-args"), encoding="utf-8") as f:
            self.assertEqual(f.read().split("\0")[:-1], bootmark_args(BUNDLE))
        with open(machine.file("tool-env"), encoding="utf-8") as f:
            self.assertEqual(sorted(f.read().split()), [
                "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                f"QVN_MACHINE={os.path.abspath(machine.path)}"])
        self.assertExitedCleanly(result)

    def test_declining_the_administrator_prompt_then_allowing_it(self):
        cases = [
            ("statuses", {"obtain_status": [-60006, 0]}, None),
            ("host prompt", {"obtain_status": "ask"}, "0,1"),
        ]
        for name, auth, answers in cases:
            with self.subTest(name):
                machine = self.new_machine()
                machine.set("auth", auth)
                result = machine.run_updater(actions="startUpdate,startUpdate", answers=answers)
                t = result.transcript
                self.assertEqual(t.alerts(), [])
                calls = [(e["call"], e["status"]) for e in t.of("auth") if e["call"] != "prompt"]
                # The refused authorization is freed; the next press creates a new one, which
                # lives until the process ends.
                self.assertEqual(calls, [("create", 0), ("obtain", -60006), ("free", 0),
                                         ("create", 0), ("obtain", 0), ("free", 0)])
                self.assertEqual(t.kinds()[-3:], ["will-terminate", "auth", "exit"])
                logs = t.logs()
                self.assertLess(logs.index("GetRootAccess Failed"),
                                logs.index("GetRootAccess success"))
                self.assertFalse(any(line.startswith("Error returned calling") for line in logs))
                self.assertEqual(len(execs_of(t, BOOTMARK)), 1)
                self.assertExitedCleanly(result)
                self.assertStaged(machine, result)

    def test_administrator_rights_not_obtained_leave_the_window_waiting(self):
        cases = [
            ("cancelled", {"obtain_status": -60006}, None),
            ("denied", {"obtain_status": -60005}, None),
            ("other obtain failure", {"obtain_status": -1},
             "Error returned calling AuthObtainRight 0xffffffff"),
            ("obtain failure 5", {"obtain_status": 5}, "Error returned calling AuthObtainRight 0x5"),
            ("create failure", {"create_status": -60008},
             f"Error returned calling AuthCreate {hex32(-60008)}"),
        ]
        for name, auth, error_line in cases:
            with self.subTest(name):
                machine = self.new_machine()
                machine.set("auth", auth)
                result = machine.run_updater(actions="startUpdate")
                t = result.transcript
                errors = [line for line in t.logs() if line.startswith("Error returned calling")]
                self.assertEqual(errors, [error_line] if error_line else [])
                self.assertLogs(result, "GetRootAccess Failed")
                self.assertEqual(t.alerts(), [])
                self.assertEqual(t.of("exec"), [])
                self.assertEqual(registrations(t), [])
                self.assertWaiting(result)
                self.assertNothingStaged(machine)

    def test_a_failing_boot_target_tool_shows_dialog_28_and_ends(self):
        def replace(script):
            return lambda machine: install_tool(machine, BOOTMARK, script)

        def remove(machine):
            os.remove(machine.tool_path(BOOTMARK))

        def not_executable(machine):
            os.chmod(machine.tool_path(BOOTMARK), stat.S_IRUSR | stat.S_IWUSR)

        def launch_refused(machine):
            machine.set("auth", {"execute_status": -60031})

        cases = [
            ("exits 3", replace("exit 3"), 3,
             ["NORMAL EXIT 0x3", "An error 0x3 was returned from /usr/sbin/bootmark.",
              "bResult 0x0 Status 0x3 returned from CallAEWP bootmark"]),
            ("killed by a signal", replace("kill -9 $$"), 0,
             ["Exited due to signal 0x9, COREDUMP?=0x0",
              "bResult 0x0 Status 0x0 returned from CallAEWP bootmark"]),
            ("missing", remove, 0,
             ["An error occurred, the tool /usr/sbin/bootmark can not be found.",
              "bResult 0x0 Status 0x0 returned from CallAEWP bootmark"]),
            ("not executable", not_executable, 0,
             ["An error occurred, the tool /usr/sbin/bootmark does not have execute privileges.",
              "bResult 0x0 Status 0x0 returned from CallAEWP bootmark"]),
            ("launch refused", launch_refused, -60031,
             ["args[0] = '-mount'", "args[8] = '--verbose'",
              "Error -60031 returned from AuthExecuteWithPrivileges while calling "
              "/usr/sbin/bootmark.",
              f"bResult 0x0 Status {hex32(-60031)} returned from CallAEWP bootmark"]),
        ]
        for name, breakage, status, logs in cases:
            with self.subTest(name):
                machine = self.new_machine()
                breakage(machine)
                result = machine.run_updater(actions="startUpdate", answers="0")
                t = result.transcript
                self.assertLogs(result, *logs)
                self.assertMessages(result, [PARTITION_MESSAGE])
                alert = t.alerts()[0]
                self.assertTrue(alert["informative"].endswith(internal_error(28, status)), alert)
                self.assertEqual(alert["alternate"], "Open URL")
                # Answered with "Open URL": the article the informative text names is opened.
                self.assertEqual([f"'{e['url']}'" in alert["informative"] for e in t.of("open-url")],
                                 [True])
                self.assertEqual(registrations(t), [])
                self.assertEqual(t.of("event"), [])
                self.assertExitedCleanly(result)
                self.assertIsNone(machine.power())
                self.assertEqual(machine.login_items(), [])

    def test_the_launch_refusal_logs_every_argument_in_order(self):
        machine = self.new_machine()
        machine.set("auth", {"execute_status": 7})
        logs = machine.run_updater(actions="startUpdate").transcript.logs()
        expected = [f"args[{i}] = '{a}'" for i, a in enumerate(bootmark_args(BUNDLE))]
        self.assertEqual([line for line in logs if line.startswith("args[")], expected)

    def test_a_failing_restart_inside_run_names_the_next_step(self):
        machine = self.new_machine()
        machine.set("system_event_status", -1)
        result = machine.run(actions="startUpdate")
        self.assertEqual(result.returncode, 0, result.stderr)
        staged = ('[machine] the update is staged for the next boot: boot the machine with '
                  f'"qvn-machine reboot {machine.path}" to flash it\n'
                  '[machine] the journey ends\n')
        self.assertTrue(result.stdout.endswith(staged), result.stdout)
        # A journey that leaves nothing staged ends as before.
        done = self.new_machine(name="done").run(answers="1", actions="cancel")
        self.assertNotIn("staged", done.stdout)

    def test_a_failing_restart_request_shows_dialog_7_and_leaves_the_staging(self):
        for status in (-1, -609, 12):
            with self.subTest(status=status):
                machine = self.new_machine()
                machine.set("system_event_status", status)
                result = machine.run_updater(actions="startUpdate")
                self.assertLogs(result, f"Got error {hex32(status)} shutting down.")
                self.assertMessages(result, [RESTART_FAILED_MESSAGE])
                self.assertEqual(result.transcript.alerts()[0]["informative"],
                                 "Please restart your computer manually.")
                self.assertEqual(execs_of(result.transcript, SHUTDOWN), [])
                self.assertEqual(result.stdout, HINT_LINE + "\n")
                self.assertExitedCleanly(result)
                self.assertIsNone(machine.power())
                self.assertStaged(machine, result)


class RestartFallbackTest(StagingTest):
    """No system process (status -600): the restart is confirmed on standard input."""

    def run_fallback(self, stdin, args=(), machine=None):
        machine = machine or self.new_machine()
        machine.set("system_event_status", -600)
        return machine, machine.run_updater(args=args, actions="startUpdate", stdin=stdin)

    def test_the_answer_word_decides(self):
        cases = [("y\n", True), ("Y\n", True), ("yes\n", True), ("Yellow\n", True),
                 ("\n  \n\ty", True), ("y" * 300 + "\n", True),
                 ("n\n", False), ("", False), ("\n", False), ("no y\n", False), ("ok\n", False)]
        for stdin, accepted in cases:
            with self.subTest(stdin=stdin[:12]):
                machine, result = self.run_fallback(stdin)
                t = result.transcript
                prompt = HINT_LINE + "\n" + RESTART_PROMPT
                shutdowns = execs_of(t, SHUTDOWN)
                if accepted:
                    self.assertEqual(result.stdout, prompt)
                    self.assertEqual([(e["args"], e["status"]) for e in shutdowns],
                                     [(["-r", "now"], 0)])
                    self.assertEqual(len(t.of("wait")), 1)  # bootmark's; shutdown runs on
                    self.assertEqual(eventually(machine.power),
                                     {"requested": "restart", "by": "shutdown"})
                    self.assertStaged(machine, result)
                else:
                    self.assertEqual(result.stdout, prompt + QUITING)
                    self.assertEqual(shutdowns, [])
                    self.assertIsNone(machine.power())
                    self.assertWithdrawn(machine, result)
                self.assertEqual(t.alerts(), [])
                self.assertExitedCleanly(result)

    def assertWithdrawn(self, machine, result):
        """The boot target is cleared through bootmark and the login item removed again."""
        self.assertEqual([(e["args"], e["status"]) for e in execs_of(result.transcript, BOOTMARK)],
                         [(bootmark_args(BUNDLE), 0), (["-clear"], 0)])
        self.assertIsNone(machine.boot_target(), result)
        self.assertEqual(machine.login_items(), [])

    def test_a_refused_restart_leaves_nothing_for_the_next_boot(self):
        machine, result = self.run_fallback("no\n")
        self.assertEqual(result.stdout, HINT_LINE + "\n" + RESTART_PROMPT + QUITING)
        self.assertWithdrawn(machine, result)
        rebooted = machine.reboot()
        self.assertEqual(rebooted.returncode, 0, rebooted.stderr)
        self.assertEqual(machine.qvn_version(), "1.23f17")
        self.assertIsNone(machine.flash_record())

    def test_a_withdrawal_that_fails_says_the_update_stays_staged(self):
        machine = self.new_machine()
        machine.set("auth", {"execute_status": [0, -60031]})
        _, result = self.run_fallback("n\n", machine=machine)
        self.assertEqual(result.stdout, HINT_LINE + "\n" + RESTART_PROMPT + QUITING + NOT_WITHDRAWN)
        self.assertLogs(result, f"Status {hex32(-60031)} returned from CallAEWP bootmark -clear")
        self.assertExitedCleanly(result)
        # The login item stays with the staging, so that the flash it brings is reported.
        self.assertStaged(machine, result)

    def test_with_y_the_restart_is_not_asked(self):
        machine, result = self.run_fallback("n\n", args=["-y"])
        self.assertEqual(result.stdout, HINT_LINE + "\n")
        self.assertEqual([e["args"] for e in execs_of(result.transcript, SHUTDOWN)],
                         [["-r", "now"]])
        self.assertEqual(eventually(machine.power), {"requested": "restart", "by": "shutdown"})
        self.assertExitedCleanly(result)

    def test_the_updater_ends_after_the_shutdown_tool_it_started(self):
        # Nothing holds the standard streams open here, so only the updater itself can make its
        # end wait for the tool's restart request.
        machine = self.new_machine()
        machine.set("system_event_status", -600)
        env = machine.env(os.path.join(machine.workdir, "fallback.jsonl"), actions="startUpdate")
        for attempt in range(5):
            with self.subTest(attempt=attempt):
                if os.path.exists(machine.file("power.json")):
                    os.remove(machine.file("power.json"))
                completed = subprocess.run([harness.updater_of(harness.BUNDLE), "-y"], env=env,
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, timeout=harness.TIMEOUT)
                self.assertEqual(completed.returncode, 0)
                self.assertEqual(machine.power(), {"requested": "restart", "by": "shutdown"})

    def test_a_missing_shutdown_tool_is_reported_on_standard_output(self):
        machine = self.new_machine()
        os.remove(machine.tool_path(SHUTDOWN))
        _, result = self.run_fallback("y\n", machine=machine)
        self.assertEqual(result.stdout, HINT_LINE + "\n" + RESTART_PROMPT + SHUTDOWN_FAILED)
        self.assertLogs(result, "An error occurred, the tool /sbin/shutdown can not be found.")
        self.assertExitedCleanly(result)
        self.assertIsNone(machine.power())


class LoginItemTest(AcceptanceTest):

    def test_the_updaters_login_items_are_removed_at_launch(self):
        cases = [
            # (items before, deleted names, items after)
            ([APP_NAME], [APP_NAME], []),
            ([f"{APP_NAME}.bnd"], [f"{APP_NAME}.bnd"], []),
            ([f"{APP_NAME}.bnd", APP_NAME, "Other"], [f"{APP_NAME}.bnd", APP_NAME], ["Other"]),
            (["Other"], [], ["Other"]),
        ]
        for before, deleted, after in cases:
            with self.subTest(before=before):
                machine = self.new_machine()
                machine.write_json([{"name": n, "path": f"/Applications/{n}"} for n in before],
                                   "login-items.json")
                result = machine.run_updater()
                scripts = [e["text"] for e in result.transcript.of("script")]
                self.assertEqual(
                    [s.split('"')[3] for s in scripts if "exists login item" in s],
                    [f"{APP_NAME}.bnd", APP_NAME, APP_NAME])
                self.assertEqual(
                    [s.split('"')[3] for s in scripts if "delete login item" in s], deleted)
                self.assertEqual([item["name"] for item in machine.login_items()], after)
                self.assertWaiting(result)

    def test_a_login_item_manager_that_is_not_running_changes_nothing(self):
        machine = self.new_machine()
        machine.set("loginkeeper", "not-running")
        result = machine.run_updater(actions="startUpdate")
        t = result.transcript
        self.assertEqual({e["result"] for e in t.of("script")}, {None})
        self.assertEqual(len(registrations(t)), 1)
        self.assertLogs(result, "AddLogin item should be 0 = 0")
        self.assertEqual(t.of("event"), [{"ev": "event", "name": "restart", "status": 0}])
        self.assertExitedCleanly(result)
        self.assertEqual(machine.login_items(), [])

    def test_a_bundle_path_with_quotes_and_backslashes_round_trips(self):
        machine = self.new_machine()
        odd_name = 'Odd "Q" \\ N'
        bundle = machine.copy_bundle(os.path.join('dir "one" \\ two', odd_name + ".bnd"))
        first = machine.run_updater(actions="startUpdate", bundle=bundle)
        self.assertEqual([e["text"] for e in registrations(first.transcript)], [
            'tell application "Loginkeeper"\n make new login item at end of login items with '
            f'properties {{path:"{script_quoted(bundle)}"}}\n end tell'])
        self.assertEqual([e["args"] for e in execs_of(first.transcript, BOOTMARK)],
                         [bootmark_args(bundle)])
        self.assertEqual(machine.login_items(), [{"name": odd_name, "path": bundle}])
        # The launch after the restart finds that item by the bundle's name less ".bnd" and deletes
        # it (before the restart the item belongs to the staged update and stays).
        self.assertEqual(machine.reboot().returncode, 0)
        second = machine.run_updater(bundle=bundle)
        deletions = [e["text"] for e in second.transcript.of("script")
                     if "delete login item" in e["text"]]
        self.assertEqual(deletions, ['tell application "Loginkeeper"\n delete login item '
                                     f'"{script_quoted(odd_name)}"\n end tell'])
        self.assertEqual(machine.login_items(), [])


class UserActionTest(AcceptanceTest):

    def test_cancel_and_quit_ask_for_confirmation_first(self):
        cases = [("cancel", "0", False), ("cancel", "alternate", False), ("cancel", "1", True),
                 ("quit", "0", False), ("quit", "default", True), ("cancel,cancel", "0,1", True)]
        for actions, answers, ends in cases:
            with self.subTest(actions=actions, answers=answers):
                machine = self.new_machine()
                result = machine.run_updater(actions=actions, answers=answers)
                quits = messages(result.transcript)
                self.assertEqual(quits, [QUIT_MESSAGE] * len(actions.split(",")))
                alert = result.transcript.alerts()[0]
                self.assertEqual((alert["informative"], alert["default"], alert["alternate"]),
                                 ("Your firmware will not be updated.", None, "Cancel"))
                if ends:
                    self.assertExitedCleanly(result)
                else:
                    self.assertWaiting(result)
                self.assertEqual(result.transcript.of("auth"), [])  # nothing to free
                self.assertNothingStaged(machine)

    def test_print_and_about(self):
        machine = self.new_machine()
        result = machine.run_updater(actions="print,about,print")
        t = result.transcript
        self.assertEqual(t.of("print"), [{"ev": "print", "horizontal_pagination": 1}] * 2)
        self.assertEqual(len(t.of("about")), 1)
        self.assertEqual(t.alerts(), [])
        self.assertWaiting(result)

    def test_no_ac_power_shows_dialog_2_and_waits(self):
        machine = self.new_machine()
        set_power(machine, battery_info=[{"Flags": 2}])
        result = machine.run_updater(actions="startUpdate,cancel", answers="1,0")
        self.assertMessages(result, [AC_POWER_MESSAGE, QUIT_MESSAGE])
        self.assertEqual(result.transcript.of("auth"), [])
        self.assertWaiting(result)
        self.assertNothingStaged(machine)


if __name__ == "__main__":
    unittest.main()
