# SPDX-License-Identifier: MIT
"""Shared pieces of the acceptance checks: the updater's own texts and a few machine edits.

Built on harness.py; every check still runs the real binaries on a fresh machine directory.
"""
import json
import os
import stat
import tempfile

from harness import BUNDLE, JourneyTest, Machine, Transcript, updater_of  # noqa: F401 (re-exported)

APP_NAME = "QVN Firmware Update"
APP_VERSION = "1.0"

HINT_LINE = ("Run the executable in the Contents/Halcyra folder with '-h' option to learn about "
             "running remotely.")
HELP_TEXT = "\n[-h | -help]\n"

GENERIC_MESSAGE = "An unexpected error occurred. Your firmware can not be updated."
QUIT_MESSAGE = "Are you sure you want to quit?"
AC_POWER_MESSAGE = ("Ensure that your computer is plugged into an AC power source before you start "
                    "the update process.")
MIN_OS_MESSAGE = ("You must first install Halcyra with a minimum of Halcyra 10.5.7 before the "
                  "QVN Firmware Update can be run.")
WRONG_MODEL_MESSAGE = ("This version of the QVN Firmware Update is for use with specific computer "
                       "models only and will not run on this computer.")
UP_TO_DATE_MESSAGE = ("Your computer's QVN firmware is up-to-date with version 1.0 of the "
                      "QVN Firmware Update.")
RESET_MESSAGE = "Your QVN may need to be reset before it can be updated."
FLASH_ERROR_MESSAGE = ("The last attempt to flash the QVN resulted in an unexpected error. "
                       "Please try the update again now.")
INTERRUPTED_MESSAGE = "Your firmware update was interrupted and needs to be tried again."
RESOURCES_MESSAGE = ("The update can not continue because necessary resources are missing, corrupt, "
                     "or do not have the correct permissions.  Delete the QVN Firmware Update "
                     "application, re-install it and run it again.")
PARTITION_MESSAGE = ("Your firmware can not be updated because the hard drive partition scheme may "
                     "not be supported. You must be booted from a GUID partition or RAID scheme.")
RESTART_FAILED_MESSAGE = ("An error occurred preventing your computer from restarting "
                          "automatically.")
NOT_REQUIRED_MESSAGE = "Your firmware doesn't require this update."


def will_not_update_message(version):
    return f"The QVN Firmware Update will not update over your current QVN version of {version}."


def internal_error(code, detail):
    """How the generic dialog and dialogs 26 and 28 end their informative text."""
    return f"(internal error {code} : {detail})."


def instructions(app_name=APP_NAME):
    return (
        "To update the QVN firmware on your Corvallent:\n\n"
        "Your computer's power cord must be connected and plugged into a working power source.\n\n"
        "1. Quit all other open applications.\n\n"
        f"2. Click Restart in the {app_name} window and wait for your computer to restart.\n\n"
        "The QVN firmware update starts automatically. A status bar indicates the progress of the "
        "update. During the update your computer fans will run at full speed, but will return to "
        "normal once the update completes.\n\n"
        "Important: Do not interrupt the update.\n\n"
        "Your computer restarts automatically when the update is completed and opens the "
        f"{app_name}.\n\n"
        "3.  Click OK. The QVN firmware is now up-to-date.\n\n"
        "If these instructions appear on your screen again, the QVN firmware update was not "
        "successful. Repeat steps 2 and 3.\n")


def messages(transcript):
    return [alert["message"] for alert in transcript.alerts()]


def generic_errors(transcript):
    """(code, detail) of every generic error dialog, in order, read from its informative text."""
    found = []
    for alert in transcript.alerts():
        if alert["message"] == GENERIC_MESSAGE:
            tail = alert["informative"].rsplit("(internal error ", 1)[1]
            code, detail = tail.rstrip(").").split(" : ")
            found.append((int(code), int(detail)))
    return found


def execs_of(transcript, path):
    return [e for e in transcript.of("exec") if e["path"] == path]


def registrations(transcript):
    return [e for e in transcript.of("script") if "make new login item" in e["text"]]


def shows_window(transcript):
    return "show" in transcript.kinds()


def install_tool(machine, system_path, script):
    """Replaces a machine tool (e.g. /usr/sbin/bootmark) by a shell script."""
    path = machine.tool_path(system_path)
    with open(path, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n" + script + "\n")
    os.chmod(path, stat.S_IRWXU)
    return path


def set_registry(machine, change):
    """Calls change(registry) on the registry object of machine.json."""
    machine.edit(lambda document: change(document.setdefault("registry", {})))


def set_service_property(machine, service, name, value):
    def change(registry):
        registry.setdefault("services", {}).setdefault(service, {})[name] = value
    set_registry(machine, change)


def set_power(machine, **values):
    machine.edit(lambda document: document.setdefault("power", {}).update(values))


def set_flash_record(machine, value):
    """Puts a QvnFlasherResult value in the NVRAM service (e.g. {"data": HEX})."""
    set_service_property(machine, "VorlixEFINVRAM", "QvnFlasherResult", value)


def flash_record_hex(line, error):
    """The 16-byte record: line (16 bits), padding, error (64 bits), each least significant first."""
    return (line.to_bytes(2, "little") + bytes(6) + error.to_bytes(8, "little")).hex()


def write_bundle_file(bundle, relative, content):
    path = os.path.join(bundle, "Contents", relative)
    mode = "wb" if isinstance(content, bytes) else "w"
    with open(path, mode) as f:
        f.write(content)


def write_bundle_info(bundle, table):
    write_bundle_file(bundle, "bundle-info.json", json.dumps(table))


class AcceptanceTest(JourneyTest):
    """JourneyTest with the checks that the acceptance files share."""

    def new_machine(self, *init_args, name="machine"):
        """A machine in a work folder of its own, so that table rows never share a transcript."""
        return Machine(tempfile.mkdtemp(prefix="row-", dir=self.workdir), name, init_args)

    def assertExitedCleanly(self, result):
        """Exit 0 through the termination protocol (the will-terminate handlers ran)."""
        kinds = result.transcript.kinds()
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(kinds[-1], "exit", result)
        self.assertIn("will-terminate", kinds, result)
        self.assertEqual(result.transcript.of("terminate")[-1]["answer"], 1, result)

    def assertWaiting(self, result):
        """The window is shown and the run ended idle, waiting for the user."""
        self.assertEqual(result.returncode, 0, result)
        self.assertTrue(result.transcript.offered_update(), result)

    def assertMessages(self, result, expected):
        self.assertEqual(messages(result.transcript), expected, result)

    def assertGenericErrors(self, result, expected):
        self.assertEqual(generic_errors(result.transcript), expected, result)

    def assertLogs(self, result, *lines):
        for line in lines:
            self.assertLog(result.transcript, line)

    def assertNoLog(self, result, text):
        self.assertFalse(result.transcript.has_log(text),
                         f"log line {text!r} in {result.transcript.logs()}")
