// SPDX-License-Identifier: MIT
// Records a journey for its report while `qvn-machine run` drives it. The report is assembled in
// a temporary folder beside OUT and renamed to OUT at the end, so OUT is whole or absent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>

#include "support/result.h"
#include "tools/report/journey_observer.h"
#include "tools/report/journey_report.h"

namespace qvn::tools {

class JourneyRecorder final : public JourneyObserver {
 public:
  JourneyRecorder(std::filesystem::path out, machine::MachineDir machine);
  ~JourneyRecorder() override;

  // Refused when OUT is there and not an empty folder. Points the updater's screenshots and
  // transcript at the report (keeping the person's own choices) and, for an unattended journey,
  // picks the Qt toolkit offscreen unless a toolkit or platform was chosen.
  Status Start();

  // A step begins with the machine's state, which fails when machine.json cannot be used.
  Status LaunchBegins(const std::string& what, const std::filesystem::path& bundle) override;
  Status BootBegins() override;
  // The journey's first version is then the one that boot flashed from, as its journal holds it.
  Status CutShortBootBegins() override;
  void StepEnded(const std::string& outcome) override;
  // Ends an open step with why the journey stopped, if any, and writes OUT.
  Status Finish(const std::optional<std::string>& stopped = std::nullopt);

 private:
  Status Begin(const std::string& kind, const std::string& title);
  std::vector<std::filesystem::path> NewPictures();
  void AddLaunchEntries(ReportStep& step, std::vector<std::filesystem::path> pictures);

  std::filesystem::path out_;
  std::filesystem::path work_;
  std::filesystem::path shots_;
  std::filesystem::path transcript_;
  std::uintmax_t transcriptOffset_ = 0;
  std::set<std::filesystem::path> seenPictures_;
  machine::MachineDir machine_;
  JourneyReport report_;
  // The journey's first version when the machine no longer shows it (a boot cut short after it
  // stored its flash); nullopt keeps the state before the first step.
  std::optional<std::string> fromVersion_;
  // The flash history's highest boot when the open step, a boot of the journey's own, began.
  std::optional<std::uint64_t> highestBootBefore_;
  bool open_ = false;
  bool finished_ = false;
};

}  // namespace qvn::tools
