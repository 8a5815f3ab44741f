// SPDX-License-Identifier: MIT
// The controller stand-in of the toolkit tests: records the name of each call the toolkit makes
// and answers terminate requests with terminateAnswer.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gui_toolkit.h"

namespace qvn::testing {

class RecordingDelegate : public ApplicationDelegate {
 public:
  RecordingDelegate() : calls(own_) {}
  // Records into into, which may outlive the delegate (a toolkit drops its controller when the
  // process ends).
  explicit RecordingDelegate(std::vector<std::string>& into) : calls(into) {}
  RecordingDelegate(const RecordingDelegate&) = delete;
  RecordingDelegate& operator=(const RecordingDelegate&) = delete;

  void applicationDidFinishLaunching(const Notification&) override { calls.push_back("launched"); }
  unsigned applicationShouldTerminate(Application&) override {
    calls.push_back("shouldTerminate");
    return terminateAnswer;
  }
  void applicationWillTerminate(const Notification&) override {
    calls.push_back("willTerminate");
    if (sayWillTerminate) std::fputs("willTerminate\n", stderr);
  }
  void startUpdate(Sender) override { calls.push_back("startUpdate"); }
  void cancel(Sender) override { calls.push_back("cancel"); }
  void print(Sender) override { calls.push_back("print"); }
  void showAboutBox(Sender) override { calls.push_back("showAboutBox"); }
  void withdrawUpdate(Sender) override { calls.push_back("withdrawUpdate"); }

 private:
  std::vector<std::string> own_;

 public:
  std::vector<std::string>& calls;
  unsigned terminateAnswer = kTerminateCancel;
  // Also says "willTerminate" on standard error, for the tests that only see the process end.
  bool sayWillTerminate = false;
};

}  // namespace qvn::testing
