# SPDX-License-Identifier: MIT
"""Acceptance of what the launch decides from the machine's firmware: the decision table, the
last-flash report, the payload file's header and the controller version inventory."""
import os
import unittest

from acceptance_support import (FLASH_ERROR_MESSAGE, GENERIC_MESSAGE, INTERRUPTED_MESSAGE,
                                MIN_OS_MESSAGE, QUIT_MESSAGE, RESET_MESSAGE, RESOURCES_MESSAGE,
                                UP_TO_DATE_MESSAGE, AcceptanceTest, flash_record_hex,
                                generic_errors, messages, set_flash_record, set_registry,
                                set_service_property, will_not_update_message, write_bundle_file)

BOARD_41 = ()
BOARD_57 = ("--model", "Corvallent2,1")
ABORTED = 0x8000000000000015
OPEN = object()  # what the window shows is the implementer's choice
REQUIREMENTS_SENTENCE = "Your computer does not meet the installation requirements for this update."


def last_flash_log(line, error):
    return (f"Last QVN results error at line {line}, result 0x{error:016x}.  "
            "0, 0 means it was successful.")


class UpdateDecisionTest(AcceptanceTest):

    def test_the_decision_table_per_board(self):
        cases = [
            (BOARD_41, "1.23f20", "up to date"),
            (BOARD_41, "1.23F20", "up to date"),
            (BOARD_41, "1.23f17", "offered"),
            (BOARD_41, "1.23F17", "offered"),
            (BOARD_41, "1.23f9", "offered"),
            (BOARD_41, "1.23f10", "offered"),
            (BOARD_41, "1.23f16", "offered"),
            (BOARD_41, "1.23f18", "refused"),
            (BOARD_41, "1.23f19", "refused"),
            (BOARD_41, "1.23f21", "refused"),
            (BOARD_41, "1.23f100", "refused"),
            (BOARD_41, "1.23f1a", "refused"),
            (BOARD_57, "1.34f8", "up to date"),
            (BOARD_57, "1.34F8", "up to date"),
            (BOARD_57, "1.34f2", "offered"),
            (BOARD_57, "1.34f3", "offered"),
            (BOARD_57, "1.34F5", "offered"),
            (BOARD_57, "1.34f4", "refused"),
            (BOARD_57, "1.34f9", "refused"),
            (BOARD_57, "1.23f17", "refused"),
            (BOARD_57, "1.34f%d %@ %s %x %%", "refused"),  # shown character for character
        ]
        for board, version, outcome in cases:
            with self.subTest(board=board, version=version):
                machine = self.new_machine(*board, "--qvn-version", version)
                result = machine.run_updater()
                t = result.transcript
                self.assertIn({"ev": "label", "name": "fibCurrentVersion", "text": version},
                              t.events)
                if outcome == "offered":
                    self.assertWaiting(result)
                    self.assertEqual(t.alerts(), [])
                    continue
                if outcome == "up to date":
                    self.assertMessages(result, [UP_TO_DATE_MESSAGE])
                    self.assertEqual(t.alerts()[0]["informative"], "")
                else:
                    self.assertMessages(result, [will_not_update_message(version)])
                    self.assertEqual(t.alerts()[0]["informative"], REQUIREMENTS_SENTENCE)
                self.assertExitedCleanly(result)
                self.assertNotIn("show", t.kinds())
                self.assertEqual(t.of("instructions"), [])

    def test_a_controller_without_a_real_version_gets_the_reset_advice_and_the_window(self):
        for board in (BOARD_41, BOARD_57):
            for version in ("0", "0.000"):
                for answer, opened in (("0", True), ("1", False)):
                    with self.subTest(board=board, version=version, answer=answer):
                        machine = self.new_machine(*board, "--qvn-version", version)
                        result = machine.run_updater(answers=answer)
                        t = result.transcript
                        self.assertMessages(result, [RESET_MESSAGE])
                        alert = t.alerts()[0]
                        self.assertEqual(alert["alternate"], "Open URL")
                        self.assertTrue(alert["informative"].startswith(
                            "For more information see "), alert)
                        urls = [e["url"] for e in t.of("open-url")]
                        self.assertEqual(urls, [alert["informative"].split(" see ", 1)[1]]
                                         if opened else [])
                        self.assertWaiting(result)

    def test_a_version_the_grammar_rejects_is_logged_and_the_launch_goes_on(self):
        machine = self.new_machine("--qvn-version", "0.000")
        result = machine.run_updater()
        self.assertIn("Error parsing file version '0.000'.\n", result.transcript.logs())
        self.assertWaiting(result)


class LastFlashReportTest(AcceptanceTest):

    def test_the_record_is_reported_and_the_launch_goes_on(self):
        success = ["Last QvnUtil execution was successful!"]
        cases = [
            # (name, value, log lines, (message, informative) of the one dialog or None)
            ("sixteen zero bytes", {"data": "00" * 16}, [last_flash_log(0, 0)] + success, None),
            ("success with line 411", {"data": flash_record_hex(411, 0)},
             [last_flash_log(411, 0)] + success, None),
            ("line 411 comes before aborted", {"data": flash_record_hex(411, ABORTED)},
             [last_flash_log(411, ABORTED)],
             (RESOURCES_MESSAGE, "The QVN Firmware Update is located in the "
                                 "Applications/Utilities folder (internal error:411).")),
            ("aborted", {"data": flash_record_hex(12, ABORTED)}, [last_flash_log(12, ABORTED)],
             (INTERRUPTED_MESSAGE, "")),
            ("0x15 without the top bit", {"data": flash_record_hex(0, 0x15)},
             [last_flash_log(0, 0x15), "line 0 0x0"],
             (FLASH_ERROR_MESSAGE, "Internal Error Info:0x0000000000000015:0")),
            ("line 7, error 0x102", {"data": flash_record_hex(7, 0x102)},
             [last_flash_log(7, 0x102), "line 7 0x7"],
             (FLASH_ERROR_MESSAGE, "Internal Error Info:0x0000000000000102:7")),
            ("line 300, error bytes 07 .. 80",
             {"data": "2c01" + "00" * 6 + "07000000000000" + "80"},
             ["Last QVN results error at line 300, result 0x8000000000000007.  "
              "0, 0 means it was successful.", "line 300 0x12c"],
             (FLASH_ERROR_MESSAGE, "Internal Error Info:0x8000000000000007:300")),
            ("20 bytes, only the first 16 count", {"data": flash_record_hex(12, ABORTED) + "ffffffff"},
             [last_flash_log(12, ABORTED)], (INTERRUPTED_MESSAGE, "")),
            ("held as a text", "00000000000000000000000000000000",
             ["QvnFlasherResult Not data"], None),
        ]
        for name, value, logs, dialog in cases:
            with self.subTest(name):
                machine = self.new_machine()
                set_flash_record(machine, value)
                result = machine.run_updater()
                t = result.transcript
                self.assertLogs(result, *logs)
                self.assertEqual([(a["message"], a["informative"]) for a in t.alerts()],
                                 [dialog] if dialog else [], result)
                if dialog and dialog[0] == FLASH_ERROR_MESSAGE:
                    # The line log follows the alert.
                    alert_at = t.events.index(t.alerts()[0])
                    self.assertIn({"ev": "log", "text": logs[-1]}, t.events[alert_at:])
                self.assertWaiting(result)

    def test_no_record_and_no_service_are_quiet(self):
        cases = [
            ("no record", lambda registry: None, []),
            ("no NVRAM service", lambda registry: registry["services"].pop("VorlixEFINVRAM"),
             ["VorlixEFINVRAM No entry"]),
        ]
        for name, change, logs in cases:
            with self.subTest(name):
                machine = self.new_machine()
                set_registry(machine, change)
                result = machine.run_updater()
                self.assertLogs(result, *logs)
                self.assertFalse(result.transcript.has_log("Last QVN"))
                self.assertEqual(result.transcript.alerts(), [])
                self.assertWaiting(result)

    def test_a_record_shorter_than_16_bytes_is_read_safely(self):
        machine = self.new_machine()
        set_flash_record(machine, {"data": "0000000000000000"})
        result = machine.run_updater()
        self.assertWaiting(result)

    def test_the_report_comes_first_and_its_411_stays_for_later_dialogs(self):
        machine = self.new_machine("--os", "10.5.6")
        set_flash_record(machine, {"data": flash_record_hex(12, ABORTED)})
        self.assertMessages(machine.run_updater(), [INTERRUPTED_MESSAGE, MIN_OS_MESSAGE])

        machine = self.new_machine()
        set_flash_record(machine, {"data": flash_record_hex(411, 5)})
        bundle = machine.copy_bundle()
        os.remove(os.path.join(bundle, "Contents", "Resources", "r41.qvn"))
        result = machine.run_updater(bundle=bundle)
        self.assertMessages(result, [RESOURCES_MESSAGE, GENERIC_MESSAGE])
        self.assertEqual(generic_errors(result.transcript), [(21, 411)])


class PayloadHeaderTest(AcceptanceTest):
    """The payload r41.qvn of a copied bundle is rewritten; the machine is board 41 at 1.23f17."""

    def run_with_payload(self, content, answers=None):
        machine = self.new_machine()
        bundle = machine.copy_bundle()
        write_bundle_file(bundle, "Resources/r41.qvn", content)
        return machine.run_updater(bundle=bundle, answers=answers)

    def test_a_valid_header_shows_its_version_text(self):
        cases = [
            ("line feed", b"# Version: 1.23f20\n\x01\x02payload", "1.23f20"),
            ("carriage return kept", b"# Version: 1.23f20\r\npayload", "1.23f20\r"),
            ("no line feed", b"# Version: 1.23f20", "1.23f20"),
            ("text after the version", b"# Version: 1.23f20 beta\n", "1.23f20 beta"),
            ("two blanks after the colon", b"# Version:  1.23f20\n", " 1.23f20"),
            ("zero byte ends the text", b"# Version: 1.23f20\x00\n", "1.23f20"),
            ("leading tab", b"# Version: \t1.23f20\n", "\t1.23f20"),
            ("two-digit major, any separator", b"# Version: 12x34b5\n", "12x34b5"),
            ("only the last four release digits", b"# Version: 1.23f102709\n", "1.23f102709"),
        ]
        for name, content, label in cases:
            with self.subTest(name):
                result = self.run_with_payload(content)
                self.assertIn({"ev": "label", "name": "fibNewVersion", "text": label},
                              result.transcript.events)
                self.assertEqual(result.transcript.alerts(), [])
                self.assertWaiting(result)

    def test_a_bad_header_ends_the_launch_with_its_dialog(self):
        cases = [
            ("lower-case version", b"# version: 1.23f20\n", ["No version prefix"], 17),
            ("five bytes", b"# Ver", ["No version prefix"], 17),
            ("empty file", b"", ["No version prefix"], 17),
            ("release above 9999", b"# Version: 1.23f2710\nxy\x00z",
             ["Error parsing file version '1.23f2710\nxy'.\n", "invalid version"], 18),
            ("no version after the prefix", b"# Version: \n",
             ["Error parsing file version '\n'.\n", "invalid version"], 18),
            ("comma after a one-digit major", b"# Version: 1,23f20\n",
             ["Error parsing file version '1,23f20\n'.\n", "invalid version"], 18),
            ("three minor digits", b"# Version: 1.234f5\n",
             ["Error parsing file version '1.234f5\n'.\n", "invalid version"], 18),
            ("9999 in the last four digits", b"# Version: 1.23f19999",
             ["Error parsing file version '1.23f19999'.\n", "invalid version"], 18),
        ]
        for name, content, logs, code in cases:
            with self.subTest(name):
                result = self.run_with_payload(content)
                self.assertLogs(result, *logs)
                self.assertMessages(result, [GENERIC_MESSAGE])
                self.assertEqual(generic_errors(result.transcript), [(code, 0)])
                self.assertFalse(any(e["name"] == "fibNewVersion"
                                     for e in result.transcript.of("label")))
                self.assertExitedCleanly(result)
                self.assertNotIn("show", result.transcript.kinds())

    def test_missing_resources(self):
        # A missing payload ends the launch; a missing flasher asks to quit first, and declining
        # still shows the window with its instructions.
        cases = [
            ("payload", "r41.qvn", "", [21], False),
            ("flasher, quit", "QvnFlasher.efi", "1,1", [14], False),
            ("flasher, stay", "QvnFlasher.efi", "1,0", [14], True),
        ]
        for name, resource, answers, codes, window in cases:
            with self.subTest(name):
                machine = self.new_machine()
                bundle = machine.copy_bundle()
                os.remove(os.path.join(bundle, "Contents", "Resources", resource))
                result = machine.run_updater(bundle=bundle, answers=answers)
                self.assertEqual(generic_errors(result.transcript), [(c, 0) for c in codes])
                if resource == "QvnFlasher.efi":
                    self.assertEqual(messages(result.transcript), [GENERIC_MESSAGE, QUIT_MESSAGE])
                if window:
                    self.assertWaiting(result)
                    self.assertEqual(len(result.transcript.of("instructions")), 1)
                else:
                    self.assertExitedCleanly(result)
                    self.assertNotIn("show", result.transcript.kinds())


class VersionInventoryTest(AcceptanceTest):

    def run_with_qvn(self, properties):
        machine = self.new_machine()
        for name, value in properties.items():
            set_service_property(machine, "VorlixQVN", name, value)
        return machine.run_updater()

    @staticmethod
    def secondary_events(transcript):
        return [e for e in transcript.events
                if e["ev"] in ("label", "visible") and e["name"].startswith("fibSlave")]

    def shown_secondary(self, version):
        return [{"ev": "label", "name": "fibSlaveQVNVersion", "text": version},
                {"ev": "visible", "name": "fibSlaveQVNVersionLabel", "visible": True},
                {"ev": "visible", "name": "fibSlaveQVNVersion", "visible": True}]

    def test_secondary_controllers(self):
        cases = [
            ("no count", {}, [], None),
            ("count 1", {"qvn-count": 1}, ["qvn-count 1"], None),
            ("count 0", {"qvn-count": 0}, ["qvn-count 0"], None),
            ("negative count", {"qvn-count": -2}, ["qvn-count -2"], None),
            ("count 2", {"qvn-count": 2, "qvn-version-1": "1.23f17"}, ["qvn-count 2"], "1.23f17"),
            ("count 3 without versions", {"qvn-count": 3}, ["qvn-count 3"], "0.000"),
            ("a secondary that is no text",
             {"qvn-count": 3, "qvn-version-1": 5, "qvn-version-2": "1.34f8"},
             ["qvn-count 3", "qvn-version-1 not a string type"], "1.34f8"),
            ("count held as a text", {"qvn-count": "2", "qvn-version-1": "1.23f17"},
             ["qvn-count Not a number"], None),
            ("the largest count",
             {"qvn-count": 2**31 - 1, "qvn-version-7": 5, "qvn-version-2147483646": "1.34f8"},
             ["qvn-count 2147483647", "qvn-version-7 not a string type"], "1.34f8"),
            ("count beyond 32 bits", {"qvn-count": 2**40 + 2, "qvn-version-1": "1.23f17"},
             ["Can't get number value of qvn-count"], OPEN),
        ]
        for name, properties, logs, secondary in cases:
            with self.subTest(name):
                result = self.run_with_qvn(properties)
                self.assertLogs(result, *logs)
                if "qvn-count" not in properties:
                    self.assertFalse(result.transcript.has_log("qvn-count"))
                if secondary is not OPEN:
                    self.assertEqual(self.secondary_events(result.transcript),
                                     self.shown_secondary(secondary) if secondary else [])
                self.assertIn({"ev": "label", "name": "fibCurrentVersion", "text": "1.23f17"},
                              result.transcript.events)
                self.assertWaiting(result)

    def test_a_main_version_that_cannot_be_read_ends_the_launch_with_dialog_12(self):
        no_service = ("no service", lambda m: set_registry(m, lambda r: r["services"].pop(
            "VorlixQVN")), ["No entry"])
        cases = [
            no_service,
            ("no match criteria", lambda m: set_registry(
                m, lambda r: r.__setitem__("service_matching", "fails")), ["No dictionary"]),
            ("missing", lambda m: set_registry(
                m, lambda r: r["services"]["VorlixQVN"].pop("qvn-version")), ["No qvn-version"]),
            ("a number", lambda m: set_service_property(m, "VorlixQVN", "qvn-version", 12320),
             ["Not a string"]),
            ("128 characters", lambda m: set_service_property(
                m, "VorlixQVN", "qvn-version", "1.23f16" + " " * 121), ["Can't get string ref"]),
        ]
        for name, change, logs in cases:
            with self.subTest(name):
                machine = self.new_machine()
                change(machine)
                result = machine.run_updater()
                self.assertLogs(result, *logs)
                self.assertEqual(generic_errors(result.transcript), [(12, 0)])
                self.assertEqual(result.transcript.of("label"), [])
                self.assertExitedCleanly(result)
                self.assertNotIn("show", result.transcript.kinds())

    def test_failing_match_criteria_are_logged_by_the_flash_report_too(self):
        machine = self.new_machine()
        set_registry(machine, lambda r: r.__setitem__("service_matching", "fails"))
        logs = machine.run_updater().transcript.logs()
        self.assertTrue(any(line.endswith(" No dictionary") for line in logs), logs)

    def test_missing_main_version_after_secondaries_keeps_the_secondary_label(self):
        machine = self.new_machine()
        set_service_property(machine, "VorlixQVN", "qvn-count", 2)
        set_service_property(machine, "VorlixQVN", "qvn-version-1", "1.23f17")
        set_registry(machine, lambda r: r["services"]["VorlixQVN"].pop("qvn-version"))
        result = machine.run_updater()
        self.assertEqual(self.secondary_events(result.transcript), self.shown_secondary("1.23f17"))
        self.assertLogs(result, "qvn-count 2", "No qvn-version")
        self.assertEqual(generic_errors(result.transcript), [(12, 0)])
        self.assertExitedCleanly(result)

    def test_a_127_character_version_is_accepted(self):
        version = "1.23f16" + " " * 120
        result = self.run_with_qvn({"qvn-version": version})
        self.assertIn({"ev": "label", "name": "fibCurrentVersion", "text": version},
                      result.transcript.events)
        self.assertWaiting(result)


if __name__ == "__main__":
    unittest.main()
