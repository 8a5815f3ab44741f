// SPDX-License-Identifier: MIT
// Records a journey for its report while `qvn-machine run` drives it. The report is assembled in
// a temporary folder beside OUT and renamed to OUT at the end, so OUT is whole or absent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>

#include "support/result.h"
#include "tools/report/journey_report.h"

namespace qvn::tools {

class JourneyRecorder {
 public:
  JourneyRecorder(std::filesystem::path out, MachineDir machine);
  ~JourneyRecorder();

  // Refused when OUT is there and not an empty folder. Points the updater's screenshots and
  // transcript at the report (keeping the person's own choices) and, for an unattended journey,
  // picks the Qt toolkit offscreen unless a toolkit or platform was chosen.
  Status Start();

  // A step begins with the machine's state, which fails when machine.json cannot be used.
  Status BeginLaunch(const std::string& title, const std::filesystem::path& bundle);
  Status BeginBoot(const std::string& title = "");
  void EndStep(const std::string& outcome);
  // The journey's first version when the machine no longer shows it (a boot cut short after it
  // stored its flash); nullopt keeps the state before the first step.
  void SetFromVersion(std::optional<std::string> version) { fromVersion_ = std::move(version); }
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
  MachineDir machine_;
  JourneyReport report_;
  std::optional<std::string> fromVersion_;
  bool open_ = false;
  bool finished_ = false;
};

}  // namespace qvn::tools
