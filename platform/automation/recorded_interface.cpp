// SPDX-License-Identifier: MIT
#include "platform/automation/recorded_interface.h"

#include "platform/automation/transcript.h"

namespace qvn {

// Forwards each interface call to the object that draws it and writes the matching event to the
// transcript. RecordedInterface makes the recorders and gathers their addresses into one
// InterfaceRefs, which the controller then uses in place of the drawn one. The recorders hold
// plain references, so the drawn objects, the toolkit and the transcript must outlive them. Texts,
// hiding and centering are drawn first and then recorded; activating, showing, printing and the
// about panel are recorded first.
void RecordingLabel::SetStringValue(const std::string& text) {
  drawn_.SetStringValue(text);
  transcript_.Label(name_, text);
}

void RecordingLabel::SetHidden(bool hidden) {
  drawn_.SetHidden(hidden);
  // The event states visibility, the call hiding, so the flag is inverted: SetHidden(true) records
  // visible as false.
  transcript_.Visible(name_, !hidden);
}

void RecordingTextView::SetString(const std::string& text) {
  drawn_.SetString(text);
  transcript_.Instructions(text);
}

// Recorded before printing: printing may wait for a dialog, with the event loop running.
void RecordingTextView::Print(Sender sender) {
  // The pagination is read now, so the event carries the mode in force for this print:
  // kFitPagination gives 1.
  transcript_.Print(printSettings_.SharedPrintInfo().horizontalPagination);
  drawn_.Print(sender);
}

void RecordingWindow::SetTitle(const std::string& title) {
  drawn_.SetTitle(title);
  transcript_.Title(title);
}

void RecordingWindow::Center() {
  drawn_.Center();
  transcript_.Center();
}

// Recorded before the window is drawn: drawing it may take a screenshot of it.
void RecordingWindow::MakeKeyAndOrderFront(Sender sender) {
  transcript_.Show();
  drawn_.MakeKeyAndOrderFront(sender);
}

void RecordingApplication::ActivateIgnoringOtherApps() {
  transcript_.Activate();
  drawn_.ActivateIgnoringOtherApps();
}

void RecordingApplication::OrderFrontStandardAboutPanel(Sender sender) {
  // Recorded first, so the event is written even if the drawing call does not return.
  transcript_.About();
  drawn_.OrderFrontStandardAboutPanel(sender);
}

// The pointers dereferenced here must not be null; the three objects handed on as drawn may be.
// refs_ is filled by position, and several neighbours have the same type, so swapped labels would
// still compile.
RecordedInterface::RecordedInterface(const InterfaceRefs& drawn, GuiToolkit& printSettings,
                                     Transcript& transcript)
    : app_(*drawn.app, transcript),
      window_(*drawn.window, transcript),
      currentVersion_(*drawn.currentVersion, LabelNames::kCurrentVersion, transcript),
      newVersion_(*drawn.newVersion, LabelNames::kNewVersion, transcript),
      slaveQVNVersionLabel_(*drawn.slaveQVNVersionLabel, LabelNames::kSlaveQVNVersionLabel,
                            transcript),
      slaveQVNVersion_(*drawn.slaveQVNVersion, LabelNames::kSlaveQVNVersion, transcript),
      instructions_(*drawn.instructions, printSettings, transcript),
      refs_{&app_,
            &window_,
            &currentVersion_,
            &newVersion_,
            &instructions_,
            drawn.updateButton,
            drawn.aboutPanelController,
            &slaveQVNVersionLabel_,
            &slaveQVNVersion_,
            drawn.textMode} {}

}  // namespace qvn
