#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A stand-in for the updater in qvn-machine's own tests. Launch number n (counted over the machine's
life in DIR/launches.log) does what entry n of the JSON list FAKE_LAUNCHES says, the last repeated:
  "login_item": true     registers its bundle as the only login item
  "login_item": false    removes every login item
  "restart": "event"     requests a restart as the system event does
  "restart": "tool"      starts the machine's shutdown tool a moment later and ends without waiting
  "daemon": true         leaves a program of its own running, as a library's daemon does
  "exit": N              ends with exit status N (default 0)
"""
import json
import os
import subprocess
import sys

machine = os.environ["QVN_MACHINE"]
log = os.path.join(machine, "launches.log")
with open(log, "a") as f:
    f.write(json.dumps(sys.argv[1:]) + "\n")
with open(log) as f:
    launch = len(f.readlines()) - 1
plan = json.loads(os.environ["FAKE_LAUNCHES"])
step = plan[min(launch, len(plan) - 1)]

if "login_item" in step:
    bundle = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
    items = [{"name": "Fake", "path": bundle}] if step["login_item"] else []
    with open(os.path.join(machine, "login-items.json"), "w") as f:
        json.dump(items, f)
if step.get("restart") == "event":
    with open(os.path.join(machine, "power.json"), "w") as f:
        json.dump({"requested": "restart", "by": "event"}, f)
elif step.get("restart") == "tool":
    tool = os.path.join(machine, "root", "sbin", "shutdown")
    subprocess.Popen(["/bin/sh", "-c", 'sleep 0.5; exec "$0" -r now', tool])
if step.get("daemon"):
    subprocess.Popen(["sleep", "120"], start_new_session=True, stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
sys.exit(step.get("exit", 0))
