// A WizardView that records what the portable wizard code does to the window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "wizard/view.h"

namespace tolmera::testing {

class RecordingView : public wizard::WizardView {
 public:
  void ShowPage(wizard::Page page) override {
    page_ = page;
    calls.push_back("ShowPage");
  }
  wizard::Page ActivePage() const override { return page_; }
  void SetText(wizard::Control control, const std::u16string& text) override { texts[control] = text; }
  std::u16string Text(wizard::Control control) const override {
    const auto it = texts.find(control);
    return it == texts.end() ? std::u16string() : it->second;
  }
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
  void RequestTerminate() override {
    terminateRequested = true;
    calls.push_back("RequestTerminate");
  }

  std::map<wizard::Control, std::u16string> texts;
  std::map<wizard::Control, bool> visible;
  std::map<wizard::Control, bool> enabled;
  std::vector<std::u16string> errors;
  std::vector<std::u16string> messages;
  std::vector<std::string> calls;
  bool languageDialogCreated = false;
  bool terminateRequested = false;

 private:
  wizard::Page page_ = wizard::Page::Welcome;
};

}  // namespace tolmera::testing
