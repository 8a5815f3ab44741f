#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the gettext catalogues against the texts the code uses.

  check_catalogues.py sources --pot TEMPLATE PO...
      Every msgid of the template (extracted from the code) has an entry in each catalogue, no
      catalogue keeps an entry the code no longer uses, and every entry is translated (not empty,
      not fuzzy) with the same placeholders (%@ %d %x %02x %s) in the same order, the same web
      addresses, the same number of line feeds, a closing blank where the msgid has one, and the same
      number of '&' menu mnemonics.

  check_catalogues.py shipped --lookup TOOL --locale-dir DIR --domain NAME --language LANG --po PO
      The compiled catalogue in DIR gives, through the C library's lookup with LANGUAGE=LANG, the
      translation of every entry of PO: the build really ships the whole catalogue.

Exit status 0 when everything holds; otherwise 1, with one line per fault on standard output.
"""

import argparse
import os
import re
import subprocess
import sys
from dataclasses import dataclass, field

# The placeholders of the updater's formatter, tried in this order at each '%'.
PLACEHOLDERS = ("%@", "%s", "%d", "%x", "%02x", "%%")
URL = re.compile(r"https?://[^\s'\"“”«»]+")


@dataclass
class Entry:
    msgid: str | None = None
    msgstr: str = ""
    has_msgstr: bool = False
    context: str | None = None
    flags: set[str] = field(default_factory=set)
    obsolete: bool = False
    plural: bool = False
    line: int = 0


class CatalogueError(Exception):
    pass


ESCAPES = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}


def unquote(text, where):
    text = text.strip()
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise CatalogueError(f"{where}: expected a quoted string, got {text!r}")

    def replace(match):
        if match.group(1) not in ESCAPES:
            raise CatalogueError(f"{where}: unknown escape \\{match.group(1)}")
        return ESCAPES[match.group(1)]

    return re.sub(r"\\(.)", replace, text[1:-1])


def parse_catalogue(path):
    """The entries of a .po or .pot file, header included (msgid "")."""
    entries, pending_flags, current, target = [], set(), None, None

    def finish():
        nonlocal current, target
        if current is not None:
            if current.msgid is None:
                raise CatalogueError(f"{path}:{current.line}: entry without msgid")
            entries.append(current)
        current, target = None, None

    def start(number, obsolete):
        nonlocal current, pending_flags
        finish()
        current = Entry(flags=pending_flags, obsolete=obsolete, line=number)
        pending_flags = set()

    with open(path, encoding="utf-8") as lines:
        for number, raw in enumerate(lines, 1):
            where = f"{path}:{number}"
            line = raw.rstrip("\n")
            obsolete = line.startswith("#~")
            if obsolete:
                line = line[2:].strip()
            if not line:
                finish()
                continue
            if line.startswith("#"):
                if current is not None and current.has_msgstr:
                    finish()
                if line.startswith("#,"):
                    pending_flags |= {flag.strip() for flag in line[2:].split(",")}
                continue
            keyword, _, rest = line.partition(" ")
            if keyword == "msgctxt":
                start(number, obsolete)
                current.context, target = unquote(rest, where), "context"
            elif keyword == "msgid":
                if current is None or current.msgid is not None or current.has_msgstr:
                    start(number, obsolete)
                current.msgid, target = unquote(rest, where), "msgid"
            elif keyword == "msgid_plural" and current is not None:
                current.plural, target = True, None
            elif keyword.startswith("msgstr") and current is not None and current.msgid is not None:
                current.has_msgstr = True
                if keyword == "msgstr":
                    current.msgstr, target = unquote(rest, where), "msgstr"
                else:
                    target = None
            elif line.startswith('"') and target is not None:
                setattr(current, target, getattr(current, target) + unquote(line, where))
            else:
                raise CatalogueError(f"{where}: cannot read {line!r}")
    finish()
    return entries


def messages(entries):
    """The real entries by key (context, msgid), without the header."""
    return {(e.context, e.msgid): e for e in entries if e.msgid or e.context}


def placeholders(text):
    """The placeholders of a text in order, and the '%' sequences that are none of them."""
    found, stray, pos = [], [], text.find("%")
    while pos != -1:
        form = next((p for p in PLACEHOLDERS if text.startswith(p, pos)), None)
        if form is None:
            stray.append(text[pos : pos + 2])
            pos = text.find("%", pos + 1)
            continue
        if form != "%%":
            found.append(form)
        pos = text.find("%", pos + len(form))
    return found, stray


def urls(text):
    return [url.rstrip(".,)") for url in URL.findall(text)]


def entry_faults(entry):
    """What is wrong with one catalogue entry's translation."""
    if entry.plural:
        return ["plural entries are not used by the updater"]
    if "fuzzy" in entry.flags:
        return ["fuzzy"]
    if not entry.msgstr:
        return ["not translated"]
    faults = []
    expected, expected_stray = placeholders(entry.msgid)
    got, stray = placeholders(entry.msgstr)
    if got != expected:
        faults.append(f"placeholders {' '.join(got) or 'none'}, expected {' '.join(expected) or 'none'}")
    if stray != expected_stray:
        faults.append(f"stray percent sequences {stray}, expected {expected_stray}")
    for url in urls(entry.msgid):
        if url not in entry.msgstr:
            faults.append(f"web address {url} changed or missing")
    if entry.msgstr.count("\n") != entry.msgid.count("\n"):
        faults.append(f"{entry.msgstr.count(chr(10))} line feeds, expected {entry.msgid.count(chr(10))}")
    if entry.msgstr[-1:].isspace() != entry.msgid[-1:].isspace():
        faults.append("trailing blank or line feed added or lost")
    if entry.msgstr.count("&") != entry.msgid.count("&"):
        faults.append("menu mnemonic '&' added or lost")
    return faults


def describe(key):
    context, msgid = key
    shown = msgid if len(msgid) <= 70 else msgid[:67] + "..."
    return repr(shown) if context is None else f"[{context}] {shown!r}"


def source_faults(pot_path, po_paths):
    used = messages(parse_catalogue(pot_path))
    if not used:
        return [f"{pot_path}: the extraction found no texts"]
    faults = []
    for po_path in po_paths:
        name = os.path.basename(po_path)
        entries = parse_catalogue(po_path)
        have = messages(e for e in entries if not e.obsolete)
        for key in used.keys() - have.keys():
            faults.append(f"{name}: no entry for {describe(key)}")
        for entry in entries:
            key = (entry.context, entry.msgid)
            if entry.obsolete and (entry.msgid or entry.context):
                faults.append(f"{name}:{entry.line}: obsolete entry {describe(key)}")
            elif key in have and key not in used:
                faults.append(f"{name}:{entry.line}: stale entry {describe(key)}, not used in the code")
            elif key in have:
                faults += [f"{name}:{entry.line}: {describe(key)}: {f}" for f in entry_faults(entry)]
    return faults


def shipped_faults(lookup, locale_dir, domain, language, po_path):
    wanted = [e for e in messages(parse_catalogue(po_path)).values() if e.context is None]
    environment = {"PATH": os.environ.get("PATH", ""), "LC_ALL": "C.UTF-8", "LANGUAGE": language}
    request = b"".join(e.msgid.encode() + b"\0" for e in wanted)
    run = subprocess.run([lookup, locale_dir, domain], input=request, capture_output=True, env=environment)
    if run.returncode != 0:
        return [f"{lookup} failed ({run.returncode}): {run.stderr.decode(errors='replace').strip()}"]
    answers = run.stdout.split(b"\0")[:-1]
    if len(answers) != len(wanted):
        return [f"{lookup} answered {len(answers)} texts for {len(wanted)} keys"]
    faults = []
    for entry, answer in zip(wanted, answers):
        if answer.decode() != entry.msgstr:
            faults.append(f"LANGUAGE={language}: {describe((None, entry.msgid))} gives {answer.decode()[:60]!r}")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    modes = parser.add_subparsers(dest="mode", required=True)
    sources = modes.add_parser("sources")
    sources.add_argument("--pot", required=True)
    sources.add_argument("po", nargs="+")
    shipped = modes.add_parser("shipped")
    for option in ("--lookup", "--locale-dir", "--domain", "--language", "--po"):
        shipped.add_argument(option, required=True)
    args = parser.parse_args(argv)
    try:
        if args.mode == "sources":
            faults = source_faults(args.pot, args.po)
        else:
            faults = shipped_faults(args.lookup, args.locale_dir, args.domain, args.language, args.po)
    except (CatalogueError, OSError) as error:
        faults = [str(error)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
