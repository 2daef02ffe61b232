// A WizardView that records what the portable wizard code does to the window.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wizard/view.h"

namespace tolmera::testing {

// Records what the wizard code does to its window. Each override stores its argument in a public
// field that tests read back. The calls vector keeps, in order, only the calls a test may need to
// sequence: page changes, dialogs, messages, overwrite questions, termination and closing. Texts,
// visibility, enabling, progress and the timer only update their fields.
class RecordingView : public wizard::WizardView {
 public:
  void ShowPage(wizard::Page page) override {
    page_ = page;
    calls.push_back("ShowPage");
  }
  wizard::Page ActivePage() const override { return page_; }
  // Text returns an empty string for a control never set, so a test that must tell "never set"
  // from "set to empty" checks texts.count instead.
  void SetText(wizard::Control control, const std::u16string& text) override { texts[control] = text; }
  std::u16string Text(wizard::Control control) const override {
    const auto it = texts.find(control);
    return it == texts.end() ? std::u16string() : it->second;
  }
  // The this-> is needed because the parameter names hide the visible and enabled maps.
  void SetVisible(wizard::Control control, bool visible) override { this->visible[control] = visible; }
  void SetEnabled(wizard::Control control, bool enabled) override { this->enabled[control] = enabled; }
  void CreateLanguageDialog() override {
    languageDialogCreated = true;
    calls.push_back("CreateLanguageDialog");
  }
  void ShowStartupError(const std::u16string& message) override {
    errors.push_back(message);
    calls.push_back("ShowStartupError");
  }
  void ShowPlainMessage(const std::u16string& text) override {
    messages.push_back(text);
    calls.push_back("ShowPlainMessage");
  }
  // Check progress percentages are kept in checkProgress but not added to calls.
  void ShowCheckProgress(int percent) override { checkProgress.push_back(percent); }
  void CloseCheckProgress() override { calls.push_back("CloseCheckProgress"); }
  void ShowWarning(const std::u16string& text) override {
    warnings.push_back(text);
    calls.push_back("ShowWarning");
  }
  void RequestTerminate() override {
    terminateRequested = true;
    calls.push_back("RequestTerminate");
  }
  bool TerminateRequested() const override { return terminateRequested; }

  // A control absent from the checked map reads as unchecked.
  bool IsChecked(wizard::Control control) const override {
    const auto it = checked.find(control);
    return it != checked.end() && it->second;
  }
  void SetProgress(int position) override {
    progress = position;
    progressHistory.push_back(position);
  }
  int Progress() const override { return progress; }
  void SetTimerEnabled(bool enabled, unsigned) override { timerEnabled = enabled; }
  void ProcessMessages() override {
    ++processMessagesCalls;
    if (onProcessMessages) onProcessMessages();
  }
  // Answers are taken from the front of overwriteAnswers, one per question; once the list is
  // empty, every further question gets 7.
  int AskOverwrite(const std::u16string& existingFile, const std::u16string& entryName) override {
    overwriteQuestions.emplace_back(existingFile, entryName);
    calls.push_back("AskOverwrite");
    if (overwriteAnswers.empty()) return 7;
    const int answer = overwriteAnswers.front();
    overwriteAnswers.erase(overwriteAnswers.begin());
    return answer;
  }
  void ShowFailureBox(const std::u16string& text) override {
    failureBoxes.push_back(text);
    calls.push_back("ShowFailureBox");
  }
  // Gives the same passwordAnswer on every call; when it is unset, the caller receives nullopt.
  std::optional<std::u16string> AskPassword() override {
    calls.push_back("AskPassword");
    return passwordAnswer;
  }
  // The request records the folder as it was passed in, before it is replaced; with no
  // browseAnswer, the folder is left as it was and false is returned.
  bool BrowseForFolder(const std::u16string& title, const std::u16string& root, std::u16string& folder,
                       bool showEditBox, bool includeFiles, bool allowNewFolder) override {
    browseRequests.push_back({title, root, folder, showEditBox, includeFiles, allowNewFolder});
    if (!browseAnswer) return false;
    folder = *browseAnswer;
    return true;
  }
  void StartFileManager(const std::u16string& arguments) override { fileManagerStarts.push_back(arguments); }
  void CloseWindow() override {
    windowClosed = true;
    calls.push_back("CloseWindow");
  }

  // Clicks the way the window reports them.
  void Click(wizard::Control control) {
    // A radio click first makes its button the only checked one of the pair, so a click handler
    // that calls IsChecked already sees the new choice.
    if (control == wizard::Control::RadioButton1 || control == wizard::Control::RadioButton2) {
      checked[wizard::Control::RadioButton1] = control == wizard::Control::RadioButton1;
      checked[wizard::Control::RadioButton2] = control == wizard::Control::RadioButton2;
    }
    if (OnClick) OnClick(control);
  }
  // Fires Timer1 once if it is enabled.
  void FireTimer() {
    // Nothing happens while the timer is disabled, so a test can show that SetTimerEnabled(false)
    // really stops the ticks.
    if (timerEnabled && OnTimer) OnTimer();
  }

  struct BrowseRequest {
    std::u16string title, root, folder;
    bool showEditBox, includeFiles, allowNewFolder;
  };

  std::map<wizard::Control, std::u16string> texts;
  std::map<wizard::Control, bool> visible;
  std::map<wizard::Control, bool> enabled;
  // Only RadioButton2 starts checked; RadioButton1 reads as unchecked until it is clicked.
  std::map<wizard::Control, bool> checked{{wizard::Control::RadioButton2, true}};
  // Progress() reports 10 until SetProgress is first called; progressHistory holds only the
  // positions set after that.
  int progress = 10;
  std::vector<int> progressHistory;
  bool timerEnabled = false;
  int processMessagesCalls = 0;
  // Runs on each ProcessMessages call, which lets a test act in the middle of a long operation.
  std::function<void()> onProcessMessages;
  std::vector<std::pair<std::u16string, std::u16string>> overwriteQuestions;
  std::vector<int> overwriteAnswers;
  std::vector<std::u16string> failureBoxes;
  std::optional<std::u16string> passwordAnswer;
  std::vector<BrowseRequest> browseRequests;
  std::optional<std::u16string> browseAnswer;
  std::vector<std::u16string> fileManagerStarts;
  bool windowClosed = false;
  std::vector<std::u16string> errors;
  std::vector<std::u16string> messages;
  std::vector<std::u16string> warnings;
  std::vector<int> checkProgress;
  std::vector<std::string> calls;
  bool languageDialogCreated = false;
  bool terminateRequested = false;

 private:
  // ActivePage reports Welcome until ShowPage is called.
  wizard::Page page_ = wizard::Page::Welcome;
};

}  // namespace tolmera::testing
