# SPDX-License-Identifier: MIT
"""Acceptance of the launch-time requirements (OS version, machine model) and of the power check
that the update button runs first."""
import os
import unittest

from acceptance_support import (AC_POWER_MESSAGE, MIN_OS_MESSAGE, WRONG_MODEL_MESSAGE,
                                AcceptanceTest, execs_of, generic_errors, messages, set_power,
                                set_registry)

NOT_SUPPORTED_LOG = "kNotSupportedMachine error machineType is NULL"
BATTERY_STATUS_TAIL = ", 0xe00002c7 is expected if no batteryInfo"


class OsVersionTest(AcceptanceTest):

    def test_the_minimum_os_version_is_10_5_7(self):
        cases = [("10.5.7", True), ("10.5.7.1", True), ("10.6", True), ("11.0", True),
                 ("10.5.8", True), ("10.5.6", False), ("10.5", False), ("10.4.11", False),
                 ("9.9.9", False), ("10.5.7beta", True), ("10. 6", True), ("10.+6", True),
                 ("10.-6", False), ("x10.6", False)]
        for version, passes in cases:
            with self.subTest(version=version):
                machine = self.new_machine("--os", version)
                result = machine.run_updater()
                self.assertLog(result.transcript, f"OS version is {version} build ")
                if passes:
                    self.assertWaiting(result)
                    self.assertEqual(result.transcript.alerts(), [])
                else:
                    self.assertRefusedForTheOs(result)

    def test_a_missing_system_version_record_is_refused_like_an_old_os(self):
        machine = self.new_machine()
        os.remove(machine.tool_path("/etc/halcyra-release"))
        result = machine.run_updater()
        self.assertLog(result.transcript, "No halcyra-release")
        self.assertFalse(result.transcript.has_log("OS version is"), result.transcript.logs())
        self.assertRefusedForTheOs(result)

    def assertRefusedForTheOs(self, result):
        """Dialog 6 alone; nothing after the OS check runs (no version read, no further lookup)."""
        t = result.transcript
        self.assertMessages(result, [MIN_OS_MESSAGE])
        self.assertEqual(t.alerts()[0]["informative"], "Your firmware will not be updated.")
        self.assertEqual(t.of("label"), [])
        after_check = t.logs()[[i for i, line in enumerate(t.logs())
                                if line.startswith(("OS version is", "No halcyra"))][0] + 1:]
        self.assertEqual(after_check, ["QVNUpdaterController::showDialog:6",
                                       "CommonUpdaterController::showDialog:6"])
        self.assertExitedCleanly(result)
        self.assertNotIn("show", t.kinds())


class MachineModelTest(AcceptanceTest):

    def test_only_the_two_models_are_accepted_byte_for_byte(self):
        def model(value):
            return lambda registry: registry["entries"]["DeviceTree:/"].__setitem__("model", value)
        cases = [
            ("Corvallent2,1", model({"data-string": "Corvallent2,1"}), True),
            ("without a zero byte", model({"data": b"Corvallent2,1".hex()}), True),
            ("text after the zero byte", model({"data": b"Corvallent2,1\0junk".hex()}), True),
            ("letter case", model({"data-string": "corvallent2,1"}), False),
            ("one more character", model({"data-string": "Corvallent2,10"}), False),
            ("another model", model({"data-string": "Corvallent3,1"}), False),
            ("empty", model({"data": ""}), False),
        ]
        for name, change, passes in cases:
            with self.subTest(name):
                machine = self.new_machine("--qvn-version", "1.34f2")
                set_registry(machine, change)
                result = machine.run_updater()
                if passes:
                    self.assertWaiting(result)
                    self.assertEqual(result.transcript.alerts(), [])
                    self.assertIn({"ev": "label", "name": "fibNewVersion", "text": "1.34f8"},
                                  result.transcript.events)
                else:
                    self.assertLog(result.transcript, NOT_SUPPORTED_LOG)
                    self.assertMessages(result, [WRONG_MODEL_MESSAGE])
                    self.assertRefusedBeforeTheChain(result)

    def test_a_model_that_cannot_be_read_shows_the_lookup_error_then_the_wrong_model(self):
        def entry(change):
            return lambda registry: change(registry["entries"]["DeviceTree:/"])
        cases = [
            ("model held as a text",
             entry(lambda e: e.__setitem__("model", "Corvallent1,1")), 47, " type mismatch error."),
            ("model missing", entry(lambda e: e.pop("model")), 47, " returned a null property."),
            ("no device-tree root", lambda registry: registry["entries"].clear(), 46,
             "The property 'model', does not exist at path '"),
            ("registry cannot be opened", lambda registry: registry.__setitem__("open_status", 5),
             48, "Can't create master port"),
        ]
        for name, change, detail, log in cases:
            with self.subTest(name):
                machine = self.new_machine()
                set_registry(machine, change)
                result = machine.run_updater()
                self.assertTrue(any(log in line for line in result.transcript.logs()),
                                result.transcript.logs())
                self.assertMessages(result, [
                    "An unexpected error occurred. Your firmware can not be updated.",
                    WRONG_MODEL_MESSAGE])
                self.assertEqual(generic_errors(result.transcript), [(0, detail)])
                self.assertLog(result.transcript, NOT_SUPPORTED_LOG)
                self.assertRefusedBeforeTheChain(result)

    def test_the_missing_entry_line_names_the_property_and_the_path(self):
        machine = self.new_machine()
        set_registry(machine, lambda registry: registry["entries"].clear())
        lines = [line for line in machine.run_updater().transcript.logs()
                 if line.startswith("The property")]
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"^The property 'model', does not exist at path '[^']+' in "
                                   r"the \S.*\.$")

    def assertRefusedBeforeTheChain(self, result):
        # The model is read to pick the firmware before the OS check; a refusal there ends the
        # process before the requirement chain starts.
        self.assertFalse(result.transcript.has_log("OS version is"), result.transcript.logs())
        self.assertExitedCleanly(result)
        self.assertNotIn("show", result.transcript.kinds())


class PowerCheckTest(AcceptanceTest):

    def test_the_first_dictionary_of_the_battery_information_decides(self):
        cases = [
            ("bit 0 set among others", [{"Flags": 7}], True),
            ("bit 0 alone", [{"Flags": 1}], True),
            ("bit 0 clear", [{"Flags": 6}], False),
            ("a later dictionary does not count", [{"Flags": 0}, {"Flags": 1}], False),
            ("elements that are no dictionary are skipped", ["AC", 3, [1], {"Flags": 1}], True),
            ("empty array", [], False),
            ("no dictionary at all", ["AC", 1], False),
            ("no Flags", [{"Other": 1}, {"Flags": 1}], False),
            ("Flags held as a text", [{"Flags": "1"}], False),
            ("Flags beyond 32 bits", [{"Flags": 4294967297}], False),
            ("no array", None, False),
        ]
        for name, battery_info, plugged in cases:
            with self.subTest(name):
                machine = self.new_machine()
                machine.edit(lambda document: document["power"].pop("battery_info"))
                if battery_info is not None:
                    set_power(machine, battery_info=battery_info)
                result = machine.run_updater(actions="startUpdate")
                if plugged:
                    self.assertUpdateWentOn(result)
                else:
                    self.assertStoppedForPower(result, machine)

    def test_a_failing_battery_information_call_counts_as_mains_power(self):
        for status, shown in ((3758097095, "0xe00002c7"), (5, "0x5"), (-1, "0xffffffff")):
            with self.subTest(status=status):
                machine = self.new_machine()
                set_power(machine, battery_info_status=status, battery_info=[{"Flags": 0}])
                result = machine.run_updater(actions="startUpdate")
                lines = [line for line in result.transcript.logs()
                         if line.endswith(BATTERY_STATUS_TAIL)]
                self.assertEqual(len(lines), 1, result.transcript.logs())
                self.assertTrue(lines[0].endswith(f" returned {shown}{BATTERY_STATUS_TAIL}"),
                                lines[0])
                self.assertUpdateWentOn(result)

    def test_the_power_check_runs_anew_at_every_press(self):
        machine = self.new_machine()
        set_power(machine, battery_info=[{"Flags": 0}])
        result = machine.run_updater(actions="startUpdate,startUpdate")
        self.assertMessages(result, [AC_POWER_MESSAGE, AC_POWER_MESSAGE])
        self.assertWaiting(result)

    def assertUpdateWentOn(self, result):
        self.assertNotIn(AC_POWER_MESSAGE, messages(result.transcript))
        self.assertEqual(len(execs_of(result.transcript, "/usr/sbin/bootmark")), 1, result)
        self.assertExitedCleanly(result)

    def assertStoppedForPower(self, result, machine):
        t = result.transcript
        self.assertMessages(result, [AC_POWER_MESSAGE])
        self.assertEqual(t.alerts()[0]["informative"], "")
        self.assertEqual(t.of("auth"), [])
        self.assertEqual(t.of("exec"), [])
        self.assertFalse(any("batteryInfo" in line for line in t.logs()), t.logs())
        self.assertWaiting(result)
        self.assertNothingStaged(machine)


if __name__ == "__main__":
    unittest.main()
