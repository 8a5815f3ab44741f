# SPDX-License-Identifier: MIT
"""Signed firmware: the updater checks the payload's signature before it stages, and the flasher
checks it again before it writes a byte. Every tampered payload of the table is refused at both
places; a machine whose firmware holds no keys flashes as it always did."""
import json
import os
import shutil
import subprocess
import unittest

from acceptance_support import (BUNDLE, RESOURCES_MESSAGE, JourneyTest, flash_record_hex)
from harness import BUILD_DIR, TIMEOUT

SIGNING_TOOL = os.path.join(BUILD_DIR, "bin", "qvn-sign-firmware")
OPTIONS = '"-wv -LoadApp efi-vorlix-payload0-data -restart"'
LOAD_ERROR = flash_record_hex(411, 0x8000000000000001)
MISMATCH = "the signature does not match the payload"


def resource(bundle, name):
    return os.path.join(bundle, "Contents", "Resources", name)


def flip_byte(path, index):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        data[index] ^= 0x01
        f.seek(0)
        f.write(data)


def sign_with_a_new_key(workdir, payload):
    secret, public = os.path.join(workdir, "other.secret"), os.path.join(workdir, "other.pub")
    for args in (["--new-key-pair", secret, public], [secret, payload, payload + ".sig"]):
        subprocess.run([SIGNING_TOOL, *args], check=True, timeout=TIMEOUT, capture_output=True)


# name, how the bundle copy is changed (bundle, workdir), init arguments, why it is refused
CASES = [
    ("good", lambda b, w: None, (), None),
    ("one byte changed in the header", lambda b, w: flip_byte(resource(b, "r41.qvn"), 13), (),
     MISMATCH),
    ("one byte changed in the body", lambda b, w: flip_byte(resource(b, "r41.qvn"), -10), (),
     MISMATCH),
    ("signature missing", lambda b, w: os.remove(resource(b, "r41.qvn.sig")), (), "is missing"),
    ("signature of another file",
     lambda b, w: shutil.copyfile(resource(b, "r57.qvn.sig"), resource(b, "r41.qvn.sig")), (),
     MISMATCH),
    ("signature by an unknown key", lambda b, w: sign_with_a_new_key(w, resource(b, "r41.qvn")),
     (), "signed by a key the machine does not trust"),
    ("truncated signature",
     lambda b, w: os.truncate(resource(b, "r41.qvn.sig"), 100), (), "is malformed"),
    ("an empty key list", lambda b, w: None, ("--firmware-keys", "none"),
     "the machine trusts no firmware keys"),
]


class SignedFirmwareTest(JourneyTest):
    def prepare(self, change, init_args):
        machine = self.new_machine(*init_args)
        bundle = machine.copy_bundle()
        change(bundle, self.workdir)
        return machine, bundle

    def test_the_updater_stages_only_a_payload_the_machine_trusts(self):
        for name, change, init_args, refusal in CASES:
            with self.subTest(name):
                self.setUp()
                machine, bundle = self.prepare(change, init_args)
                launch = machine.run_updater(actions="startUpdate", bundle=bundle).transcript
                if refusal is None:
                    self.assertIsNotNone(machine.boot_target())
                    continue
                alert = self.assertAlert(launch, RESOURCES_MESSAGE)
                self.assertTrue(alert["informative"].endswith("(internal error:411)."), alert)
                self.assertIsNone(machine.boot_target())
                self.assertEqual(machine.login_items(), [])
                self.assertFalse([e for e in launch.of("exec")
                                  if e["path"] == "/usr/sbin/bootmark"], launch.kinds())
                self.assertTrue(any(line.startswith("Can't stage the update: ") and refusal in line
                                    for line in launch.logs()), launch.logs())

    def test_the_flasher_writes_only_a_payload_the_machine_trusts(self):
        for name, change, init_args, refusal in CASES:
            with self.subTest(name):
                self.setUp()
                machine, bundle = self.prepare(change, init_args)
                machine.write_json({"mount": "/", "firmware": resource(bundle, "QvnFlasher.efi"),
                                    "payload": resource(bundle, "r41.qvn"), "options": OPTIONS,
                                    "verbose": True}, "boot-target.json")
                result = machine.reboot()
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(machine.file("flash-history.jsonl"), encoding="utf-8") as f:
                    entry = json.loads(f.read().splitlines()[-1])
                if refusal is None:
                    self.assertEqual(machine.qvn_version(), "1.23f20")
                    self.assertNotIn("refused", entry)
                    continue
                self.assertEqual(machine.qvn_version(), "1.23f17", result.stdout)
                self.assertEqual(machine.flash_record(), LOAD_ERROR)
                self.assertEqual(entry["outcome"], "could not start")
                self.assertIn(refusal, entry["refused"])
                self.assertIn(refusal, result.stdout)
                self.assertIsNone(machine.boot_target())

    def test_a_machine_whose_firmware_holds_no_keys_flashes_a_tampered_payload_as_before(self):
        machine, bundle = self.prepare(lambda b, w: os.remove(resource(b, "r41.qvn.sig")),
                                       ("--firmware-keys", "unchecked"))
        self.assertNotIn("firmware_keys", machine.read_json())
        result = machine.run(actions="startUpdate", bundle=bundle)
        self.assertEqual(result.returncode, 0, result)
        self.assertEqual(machine.qvn_version(), "1.23f20")

    def test_the_build_signs_its_payloads_alike_every_time(self):
        for payload in ("r41.qvn", "r57.qvn"):
            with open(resource(BUNDLE, payload + ".sig"), encoding="ascii") as f:
                first = f.read()
            out = os.path.join(self.workdir, payload + ".sig")
            subprocess.run([SIGNING_TOOL, os.path.join(
                os.path.dirname(__file__), "..", "..", "resources", "test-keys",
                "test-firmware-signing.TEST-KEY.secret"), resource(BUNDLE, payload), out],
                check=True, timeout=TIMEOUT)
            with open(out, encoding="ascii") as f:
                self.assertEqual(f.read(), first)


if __name__ == "__main__":
    unittest.main()
