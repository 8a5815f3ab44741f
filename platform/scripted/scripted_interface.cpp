#include "platform/scripted/scripted_interface.h"

#include "platform/toolkit_factory.h"

namespace qvn::scripted {

void ScriptedLabel::SetStringValue(const std::string& text) { transcript_.Label(name_, text); }

void ScriptedLabel::SetHidden(bool hidden) {
  hidden_ = hidden;
  transcript_.Visible(name_, !hidden);
}

void ScriptedTextView::SetString(const std::string& text) { transcript_.Instructions(text); }

void ScriptedTextView::Print(Sender) { transcript_.Print(printInfo_.horizontalPagination); }

ScriptedWindow::ScriptedWindow(Transcript& transcript)
    : transcript_(transcript), title_(kWindowTitle) {}

void ScriptedWindow::SetTitle(const std::string& title) {
  title_ = title;
  transcript_.Title(title);
}

void ScriptedWindow::Center() { transcript_.Center(); }

void ScriptedWindow::MakeKeyAndOrderFront(Sender) { transcript_.Show(); }

void ScriptedApplication::ActivateIgnoringOtherApps() { transcript_.Activate(); }

void ScriptedApplication::Terminate(Sender) { automation_.RequestTerminate(*delegate, *this); }

void ScriptedApplication::OrderFrontStandardAboutPanel(Sender) { transcript_.About(); }

}  // namespace qvn::scripted
