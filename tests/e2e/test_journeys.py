# SPDX-License-Identifier: MIT
"""Whole journeys of the updater on the simulated machine: stage, restart, flash, relaunch, report."""
import os
import signal
import stat
import unittest

from harness import JourneyTest

SUCCESS_RECORD = "0" * 32
ABORTED = "0x8000000000000015"
UP_TO_DATE = "Your computer's QVN firmware is up-to-date with version"
INTERRUPTED = "Your firmware update was interrupted and needs to be tried again."
RESOURCES_MISSING = "The update can not continue because necessary resources are missing"
FLASH_ERROR = "The last attempt to flash the QVN resulted in an unexpected error."


class UpdateJourneyTest(JourneyTest):

    def assertStagedAndRestarted(self, launch, by_event=True):
        bootmark = [e for e in launch.of("exec") if e["path"] == "/usr/sbin/bootmark"]
        self.assertEqual(len(bootmark), 1, launch.of("exec"))
        self.assertEqual(bootmark[0]["status"], 0)
        self.assertLog(launch, "AddLogin item should be 0 = ")
        if by_event:
            self.assertIn({"ev": "event", "name": "restart", "status": 0}, launch.events)

    def assertReportedSuccess(self, launch):
        self.assertLog(launch, "Last QVN results error at line 0, result 0x0000000000000000.")
        self.assertLog(launch, "Last QvnUtil execution was successful!")
        self.assertAlert(launch, UP_TO_DATE)
        self.assertFalse(launch.offered_update(), launch.kinds())

    def assertLoginItemRemoved(self, launch):
        deletions = [e for e in launch.of("script") if "delete login item" in e["text"]]
        self.assertGreaterEqual(len(deletions), 1, launch.of("script"))

    def test_board_41_is_flashed_and_reports_success_after_the_restart(self):
        machine = self.new_machine()
        result = machine.run(actions="startUpdate")
        self.assertSucceeded(result)
        launches = result.transcript.launches()
        self.assertEqual(len(launches), 2, result)
        staging, relaunch = launches
        self.assertEqual(staging.of("label")[0]["name"], "fibCurrentVersion")
        self.assertStagedAndRestarted(staging)
        self.assertLoginItemRemoved(relaunch)
        self.assertReportedSuccess(relaunch)
        self.assertEqual(machine.qvn_version(), "1.23f20")
        self.assertEqual(machine.flash_record(), SUCCESS_RECORD)
        self.assertNothingStaged(machine)
        self.assertIn("[machine] boot 1: the flasher wrote QVN firmware 1.23f20", result.stdout)

    def test_board_57_goes_from_1_34f2_to_1_34f8(self):
        machine = self.new_machine("--model", "Corvallent2,1", "--qvn-version", "1.34f2")
        result = machine.run(actions="startUpdate")
        self.assertSucceeded(result)
        staging, relaunch = result.transcript.launches()
        self.assertIn({"ev": "label", "name": "fibNewVersion", "text": "1.34f8"}, staging.events)
        payload = [e for e in staging.of("exec") if e["path"] == "/usr/sbin/bootmark"][0]["args"][5]
        self.assertTrue(payload.endswith("/r57.qvn"), payload)
        self.assertReportedSuccess(relaunch)
        self.assertEqual(machine.qvn_version(), "1.34f8")
        self.assertNothingStaged(machine)

    def test_an_aborted_flash_is_reported_and_the_second_attempt_succeeds(self):
        machine = self.new_machine()
        machine.set("flasher", [{"result": "aborted"}, {"result": "success"}])
        result = machine.run(actions="startUpdate")
        self.assertSucceeded(result)
        first, retry, last = result.transcript.launches()
        self.assertStagedAndRestarted(first)
        self.assertLog(retry, "Last QVN results error at line 0, result 0x8000000000000015.")
        self.assertAlert(retry, INTERRUPTED)
        self.assertStagedAndRestarted(retry)  # offered again, and started again
        self.assertReportedSuccess(last)
        self.assertEqual(machine.qvn_version(), "1.23f20")
        self.assertNothingStaged(machine)

    def assertResourcesReported(self, machine):
        """The relaunch after a line-411 record: dialog 29, then the update is offered again."""
        relaunch = machine.run_updater(actions="").transcript
        alert = self.assertAlert(relaunch, RESOURCES_MISSING)
        self.assertIn("(internal error:411)", alert["informative"])
        self.assertTrue(relaunch.offered_update(), relaunch.kinds())
        self.assertEqual(machine.qvn_version(), "1.23f17")

    def _reboot(self, machine):
        """Reboots once and answers what reboot and show printed."""
        booted = machine.reboot()
        self.assertEqual(booted.returncode, 0, booted.stderr)
        return booted.stdout + machine.show().stdout

    def test_a_flasher_error_at_line_411_reports_missing_resources(self):
        machine = self.new_machine()
        machine.set("flasher", {"result": "error", "error": "0x8000000000000001", "line": 411})
        self.assertSucceeded(machine.run_updater(actions="startUpdate"))
        self.assertIn("1 flasher boot", self._reboot(machine))
        self.assertResourcesReported(machine)

    def test_a_payload_damaged_after_staging_is_refused_by_the_flasher(self):
        machine = self.new_machine()
        bundle = machine.copy_bundle()
        self.assertSucceeded(machine.run_updater(actions="startUpdate", bundle=bundle))
        with open(os.path.join(bundle, "Contents", "Resources", "r41.qvn"), "wb") as f:
            f.write(b"garbage")
        self.assertIn("could not start", self._reboot(machine))
        self.assertResourcesReported(machine)

    def test_another_flasher_error_shows_the_record_and_logs_its_line(self):
        machine = self.new_machine()
        machine.set("flasher", [{"result": "error", "error": "0x800000000000000E", "line": 300},
                                {"result": "success"}])
        result = machine.run(actions="startUpdate")
        self.assertSucceeded(result)
        retry = result.transcript.launches()[1]
        alert = self.assertAlert(retry, FLASH_ERROR)
        self.assertEqual(alert["informative"], "Internal Error Info:0x800000000000000e:300")
        self.assertLog(retry, "line 300 0x12c")
        self.assertReportedSuccess(result.transcript.launches()[2])

    def test_without_the_system_process_the_shutdown_tool_restarts_the_machine(self):
        machine = self.new_machine()
        machine.set("system_event_status", -600)
        result = machine.run(args=["-y"], actions="startUpdate")
        self.assertSucceeded(result)
        staging, relaunch = result.transcript.launches()
        self.assertIn({"ev": "event", "name": "restart", "status": -600}, staging.events)
        shutdown = [e for e in staging.of("exec") if e["path"] == "/sbin/shutdown"]
        self.assertEqual([e["args"] for e in shutdown], [["-r", "now"]])
        self.assertNotIn("Restart and update your computer's firmware?", result.stdout)
        self.assertIn("restart requested by shutdown", result.stdout)
        self.assertReportedSuccess(relaunch)
        self.assertEqual(machine.qvn_version(), "1.23f20")

    def test_quitting_at_the_quit_confirmation_stages_nothing(self):
        machine = self.new_machine()
        result = machine.run(actions="quit", answers="1")
        self.assertSucceeded(result)
        (launch,) = result.transcript.launches()
        self.assertAlert(launch, "Are you sure you want to quit?")
        self.assertEqual(launch.kinds()[-1], "exit")
        self.assertEqual(launch.of("exec"), [])
        self.assertEqual(launch.of("event"), [])
        self.assertNothingStaged(machine)
        self.assertEqual(machine.qvn_version(), "1.23f17")


class InterruptedJourneyTest(JourneyTest):
    """A process killed mid-journey leaves a machine that the next run reads and finishes."""

    def wrap_bootmark(self, machine, kill_command):
        """Puts a bootmark in place that stages as usual, then runs kill_command."""
        real = machine.tool_path("/usr/sbin/real/bootmark")
        os.makedirs(os.path.dirname(real))
        os.rename(machine.tool_path("/usr/sbin/bootmark"), real)
        wrapper = machine.tool_path("/usr/sbin/bootmark")
        with open(wrapper, "w") as f:
            f.write(f'#!/bin/sh\n"{real}" "$@"\nstatus=$?\n{kill_command}\nexit $status\n')
        os.chmod(wrapper, os.stat(wrapper).st_mode | stat.S_IXUSR)
        return real

    def assertNextRunFinishes(self, machine, real_bootmark):
        os.replace(real_bootmark, machine.tool_path("/usr/sbin/bootmark"))
        shown = machine.show()
        self.assertEqual(shown.returncode, 0, shown.stderr)
        result = machine.run(actions="startUpdate")
        self.assertSucceeded(result)
        self.assertNotIn("exit status 2", result.stderr)
        self.assertEqual(machine.qvn_version(), "1.23f20")
        self.assertNothingStaged(machine)

    def test_an_updater_killed_after_staging(self):
        machine = self.new_machine()
        real = self.wrap_bootmark(machine, "kill -9 $PPID")
        result = machine.run(actions="startUpdate")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("signal 9", result.stderr)
        self.assertIsNotNone(machine.boot_target())
        self.assertIsNone(machine.power())
        self.assertNextRunFinishes(machine, real)

    def test_qvn_machine_killed_while_the_updater_stages(self):
        machine = self.new_machine()
        # The updater's parent is qvn-machine: field 4 of the updater's /proc stat line.
        real = self.wrap_bootmark(machine, "kill -9 $(cut -d' ' -f4 /proc/$PPID/stat)")
        result = machine.run(actions="startUpdate")
        self.assertEqual(result.returncode, -signal.SIGKILL)
        # The orphaned updater held the output pipes to its end: it went on and asked to restart.
        self.assertEqual(machine.power(), {"requested": "restart", "by": "event"})
        self.assertIsNotNone(machine.boot_target())
        self.assertNextRunFinishes(machine, real)


if __name__ == "__main__":
    unittest.main()
