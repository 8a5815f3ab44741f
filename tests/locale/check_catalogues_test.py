#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The catalogue checker reports each kind of fault, and only the faults there are."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_catalogues  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")


class CheckerFindsFaults(unittest.TestCase):
    def test_each_faulty_entry_is_reported_once(self):
        faults = check_catalogues.source_faults(
            os.path.join(FIXTURES, "texts.pot"), [os.path.join(FIXTURES, "faulty.po")]
        )
        expected = [
            ("The %@ is located", "placeholders %d %@, expected %@ %d"),
            ("See 'https://support.example/a'", "web address https://support.example/a"),
            ("Power.", "1 line feeds, expected 2"),
            ("&File", "mnemonic"),
            ("Type a number: ", "trailing blank"),
            ("Are you sure?", "fuzzy"),
            ("Open URL", "not translated"),
            ("100%% sure", "stray percent"),
            ("Missing from the catalogue", "no entry"),
            ("No longer in the code", "stale entry"),
            ("Long gone", "obsolete entry"),
        ]
        for text, kind in expected:
            with self.subTest(text=text):
                reported = [fault for fault in faults if text in fault]
                self.assertEqual(len(reported), 1, faults)
                self.assertIn(kind, reported[0])
        self.assertEqual(len(faults), len(expected), "\n".join(faults))

    def test_placeholders_are_read_as_the_formatter_reads_them(self):
        cases = [
            ("%@ %d %x %02x %s", ["%@", "%d", "%x", "%02x", "%s"], []),
            ("0x%02x%02x:%d", ["%02x", "%02x", "%d"], []),
            ("100%% and %5d", [], ["%5"]),
            ("no placeholders", [], []),
        ]
        for text, found, stray in cases:
            with self.subTest(text=text):
                self.assertEqual(check_catalogues.placeholders(text), (found, stray))


if __name__ == "__main__":
    unittest.main()
