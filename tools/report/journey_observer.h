// SPDX-License-Identifier: MIT
// What `qvn-machine run` tells about its journey as it drives it: each launch and boot as it
// begins and ends. The journey report records them (tools/journey_recorder.h); a run without a
// report tells NoJourneyObserver, which does nothing.
#pragma once

#include <filesystem>
#include <string>

#include "support/result.h"

namespace qvn::tools {

class JourneyObserver {
 public:
  virtual ~JourneyObserver() = default;

  // what: "the updater", "login item NAME". A failure stops the journey.
  virtual Status LaunchBegins(const std::string& what, const std::filesystem::path& bundle) = 0;
  virtual Status BootBegins() = 0;
  // A boot cut short before the run, which the run finishes before its first launch.
  virtual Status CutShortBootBegins() = 0;
  // outcome: the run's "[machine]" line for the step.
  virtual void StepEnded(const std::string& outcome) = 0;
};

class NoJourneyObserver final : public JourneyObserver {
 public:
  Status LaunchBegins(const std::string&, const std::filesystem::path&) override { return {}; }
  Status BootBegins() override { return {}; }
  Status CutShortBootBegins() override { return {}; }
  void StepEnded(const std::string&) override {}
};

}  // namespace qvn::tools
